/*
 * Binds libchafa at run time: opens the shared object by name and looks up every function of the
 * table in it, so the program can start where the library is absent. All of this happens in the
 * initialiser of one static pointer, and later calls return its stored result. Callers must test
 * that result for null before calling through the table.
 */
#include "platform/terminal/chafa_library.h"

#include "platform/shared_library.h"

namespace platform::terminal {

using platform::FindSymbol;

const ChafaLibrary* OpenChafa() {
  // The language runs this initialiser once even when threads race to it. A null is kept as well,
  // so a failed open is not tried again in this process.
  static const ChafaLibrary* const opened = []() -> const ChafaLibrary* {
    // RTLD_NOW resolves the library's own undefined functions here, so a broken dependency fails
    // the open instead of a later call; RTLD_LOCAL keeps its symbols out of the lookups of other
    // libraries. The handle stays open because the table's pointers lead into the mapped code.
    void* handle = ::dlopen("libchafa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    // Static because its address outlives the lambda.
    static ChafaLibrary library;
    bool found = true;
    FindSymbol(handle, "chafa_calc_canvas_geometry", library.chafa_calc_canvas_geometry, found);
    FindSymbol(handle, "chafa_canvas_config_new", library.chafa_canvas_config_new, found);
    FindSymbol(handle, "chafa_canvas_config_set_canvas_mode",
               library.chafa_canvas_config_set_canvas_mode, found);
    FindSymbol(handle, "chafa_canvas_config_set_cell_geometry",
               library.chafa_canvas_config_set_cell_geometry, found);
    FindSymbol(handle, "chafa_canvas_config_set_geometry", library.chafa_canvas_config_set_geometry,
               found);
    FindSymbol(handle, "chafa_canvas_config_set_pixel_mode",
               library.chafa_canvas_config_set_pixel_mode, found);
    FindSymbol(handle, "chafa_canvas_config_set_symbol_map",
               library.chafa_canvas_config_set_symbol_map, found);
    FindSymbol(handle, "chafa_canvas_config_unref", library.chafa_canvas_config_unref, found);
    FindSymbol(handle, "chafa_canvas_draw_all_pixels", library.chafa_canvas_draw_all_pixels, found);
    FindSymbol(handle, "chafa_canvas_new", library.chafa_canvas_new, found);
    FindSymbol(handle, "chafa_canvas_print", library.chafa_canvas_print, found);
    FindSymbol(handle, "chafa_canvas_unref", library.chafa_canvas_unref, found);
    FindSymbol(handle, "chafa_symbol_map_add_by_tags", library.chafa_symbol_map_add_by_tags, found);
    FindSymbol(handle, "chafa_symbol_map_new", library.chafa_symbol_map_new, found);
    FindSymbol(handle, "chafa_symbol_map_unref", library.chafa_symbol_map_unref, found);
    FindSymbol(handle, "chafa_term_db_detect", library.chafa_term_db_detect, found);
    FindSymbol(handle, "chafa_term_db_get_default", library.chafa_term_db_get_default, found);
    FindSymbol(handle, "chafa_term_info_copy", library.chafa_term_info_copy, found);
    FindSymbol(handle, "chafa_term_info_supplement", library.chafa_term_info_supplement, found);
    FindSymbol(handle, "chafa_term_info_unref", library.chafa_term_info_unref, found);
    FindSymbol(handle, "g_get_environ", library.g_get_environ, found);
    FindSymbol(handle, "g_strfreev", library.g_strfreev, found);
    FindSymbol(handle, "g_string_free", library.g_string_free, found);
    // One flag collects the outcome of all lookups, so a partly filled table is not handed out.
    return found ? &library : nullptr;
  }();
  return opened;
}

}  // namespace platform::terminal
