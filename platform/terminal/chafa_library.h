#pragma once
// libchafa, opened the first time a picture is drawn: a start does not load
// it and GLib, which it needs, nor run their set-up.
#include <chafa.h>

namespace platform::terminal {

// The functions the picture presenter calls (GLib's among them, found
// through libchafa), named as the libraries name them.
struct ChafaLibrary {
  decltype(&::chafa_calc_canvas_geometry) chafa_calc_canvas_geometry;
  decltype(&::chafa_canvas_config_new) chafa_canvas_config_new;
  decltype(&::chafa_canvas_config_set_canvas_mode) chafa_canvas_config_set_canvas_mode;
  decltype(&::chafa_canvas_config_set_cell_geometry) chafa_canvas_config_set_cell_geometry;
  decltype(&::chafa_canvas_config_set_geometry) chafa_canvas_config_set_geometry;
  decltype(&::chafa_canvas_config_set_pixel_mode) chafa_canvas_config_set_pixel_mode;
  decltype(&::chafa_canvas_config_set_symbol_map) chafa_canvas_config_set_symbol_map;
  decltype(&::chafa_canvas_config_unref) chafa_canvas_config_unref;
  decltype(&::chafa_canvas_draw_all_pixels) chafa_canvas_draw_all_pixels;
  decltype(&::chafa_canvas_new) chafa_canvas_new;
  decltype(&::chafa_canvas_print) chafa_canvas_print;
  decltype(&::chafa_canvas_unref) chafa_canvas_unref;
  decltype(&::chafa_symbol_map_add_by_tags) chafa_symbol_map_add_by_tags;
  decltype(&::chafa_symbol_map_new) chafa_symbol_map_new;
  decltype(&::chafa_symbol_map_unref) chafa_symbol_map_unref;
  decltype(&::chafa_term_db_detect) chafa_term_db_detect;
  decltype(&::chafa_term_db_get_default) chafa_term_db_get_default;
  decltype(&::chafa_term_info_copy) chafa_term_info_copy;
  decltype(&::chafa_term_info_supplement) chafa_term_info_supplement;
  decltype(&::chafa_term_info_unref) chafa_term_info_unref;
  decltype(&::g_get_environ) g_get_environ;
  decltype(&::g_strfreev) g_strfreev;
  decltype(&::g_string_free) g_string_free;
};

// The library, opened and its functions found on the first call; null when
// it is not installed or lacks one of them.
const ChafaLibrary* OpenChafa();

}  // namespace platform::terminal
