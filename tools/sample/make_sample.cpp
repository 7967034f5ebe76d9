// Builds the sample document shown by the reader when it is started on its
// own, and appends it to a copy of the reader: make-sample READER OUTPUT.
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "tools/docwriter/docwriter.h"

namespace {

using tools::ByteString;
using tools::Chapter;

// The source text is UTF-8 while a document line holds one byte per cell: "é" is two bytes here
// and the single byte 82h in code page 850.
ByteString Cp850(std::string_view utf8) { return platform::ToCodePage(platform::CodePage::k850, utf8); }

// Colour code 0Dh then the attribute, as a line holds it.
std::string Colour(uint8_t attr) { return std::string("\x0D") + static_cast<char>(attr); }

// Gives a page chapter the common look and its title tag. The caller may still change the record,
// then adds its own tags, its lines and End(), in that order.
Chapter Framed(std::string_view name, std::string_view title, uint8_t kind = 'T') {
  Chapter c = Chapter::Text(name, kind);
  state::ChapterRecord& r = c.record;
  r.FrameKind = 2;
  r.FrameShadow = 0;
  // The frame stops at row 24, leaving row 25 free for the key bar.
  r.FrameTop = 1, r.FrameLeft = 1, r.FrameBottom = 24, r.FrameRight = 80;
  r.FrameAttrTopLeft = 0x1B, r.FrameAttrBottomRight = 0x13;
  r.TextAttr = 0x1F;
  r.ButtonAttr = 0x1E, r.SelectedButtonAttr = 0x4E;
  r.Printable = 1;
  // Counter and title sit on the frame's bottom and top rows, so a chapter that moves its frame
  // must move these too.
  r.CounterRow = 24, r.CounterColumn = 60, r.CounterAttr = 0x1B;
  r.TitleRow = 1, r.TitleColumn = 4, r.TitleAttr = 0x1E;
  // These markers turn bracketed text in the lines below into buttons.
  r.ButtonOpen = '[', r.ButtonClose = ']';
  r.MarkersShown = 0;
  c.Tag("TIT", std::string(" ") + std::string(title) + " ").Tag("BRO");
  return c;
}

// A line of the sample in UTF-8; "~" stands for the byte that starts a
// button's hidden target.
Chapter& Text(Chapter& c, std::string_view utf8) {
  ByteString line = Cp850(utf8);
  // Swapped after the conversion, because a lone F0h byte is not valid UTF-8. As a result no line
  // passed through here can show a tilde.
  for (uint8_t& b : line)
    if (b == '~') b = 0xF0;
  return c.Line(line);
}

}  // namespace

// Builds nine chapters in memory around the reader's bytes and saves them in one go at the end.
// Exits with 2 for a wrong argument count, 1 when reading or saving fails, 0 when done.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-sample READER OUTPUT\n");
    return 2;
  }
  tools::DocumentPlan plan;
  plan.host = tools::Host::kExecutable;
  auto reader = tools::ReadWholeFile(argv[1]);
  // Stops before SaveDocument, so a reader that cannot be read leaves OUTPUT untouched.
  if (!reader) {
    std::fprintf(stderr, "make-sample: cannot read %s\n", argv[1]);
    return 1;
  }
  plan.executable = *reader;

  Chapter summary = Framed("Sommaire", "Sommaire");
  // SVT names the chapter that follows and PDT the one before. Each link is written on both sides,
  // so inserting a chapter means changing both of its neighbours.
  summary.Tag("SVT", "Introduction");
  // A button without "~" jumps to the chapter named by its visible text, so that text must match
  // the name exactly. The descriptions line up once the targets are hidden: "[Une note]" takes 10
  // cells and 14 blanks, "[Introduction]" 14 cells and 10 blanks, 24 either way.
  for (std::string_view line : {
           "",
           "  Bienvenue dans lisezmoi, le lecteur de documents hypertextes.",
           "",
           "  Choisissez un chapitre avec Tab et Entrée, ou cliquez dessus :",
           "",
           "      [Introduction]          ce qu'est un document lisezmoi",
           "      [Les couleurs~Couleurs]          les codes de couleur dans le texte",
           "      [Une note~Note]              une fenêtre par-dessus la page",
           "      [Un long chapitre~Long]      pour faire défiler le texte",
           "      [Des lignes larges~Large]     pour défiler vers la droite",
           "      [Un fond~Décor]               un chapitre dessiné sur un fond",
           "      [Aide/Help]             toutes les touches et la souris",
           "",
           "  Alt-X pour quitter.",
       })
    Text(summary, line);
  summary.End();

  Chapter intro = Framed("Introduction", "Introduction");
  intro.Tag("PDT", "Sommaire").Tag("SVT", "Couleurs");
  for (std::string_view line : {
           "",
           "  Un document lisezmoi voyage avec son lecteur : les deux tiennent dans",
           "  un seul fichier. Le texte est découpé en chapitres reliés par des",
           "  boutons, comme [Sommaire] ou [Aide/Help].",
           "",
           "  Maj+Haut et Maj+Bas mènent au chapitre précédent et au suivant.",
           "  Échap revient à la page d'où vous venez.",
       })
    Text(intro, line);
  intro.End();

  Chapter colours = Framed("Couleurs", "Les couleurs");
  colours.Tag("PDT", "Introduction").Tag("SVT", "Long");
  Text(colours, "");
  // Each coloured word is followed by 1Fh, the chapter's TextAttr, to go back to normal text. The
  // colour codes pass through the UTF-8 conversion, which works for attributes below 80h, as all
  // of these are; a higher one would have to be added as a raw byte.
  colours.Line(Cp850("  Du texte " + Colour(0x1E) + "jaune" + Colour(0x1F) + ", " + Colour(0x1A) +
                     "vert" + Colour(0x1F) + ", " + Colour(0x1C) + "rouge" + Colour(0x1F) +
                     " et " + Colour(0x4F) + " blanc sur rouge " + Colour(0x1F) + "."));
  Text(colours, "");
  colours.Line(Cp850(Colour(0x30) + "  Une ligne qui finit dans une couleur colore tout le reste."));
  Text(colours, "");
  // A run is FFh, a count and the byte to repeat: here 40 times CDh, a double horizontal line. It
  // is joined on after Cp850 because FFh cannot occur in UTF-8.
  colours.Line(Cp850("  Une suite compressée : ") + ByteString{0xFF, 40, 0xCD});
  Text(colours, "\tUne tabulation donne quatre blancs.");
  Text(colours, "");
  Text(colours, "  Alt-F1 passe en noir et blanc, et revient aux couleurs.");
  Text(colours, "");
  Text(colours, "  Retour au [Sommaire].");
  colours.End();

  // Built without Framed, since a note is a small window of its own kind and not a full page.
  Chapter note = Chapter::Text("Note", 'N');
  {
    state::ChapterRecord& r = note.record;
    r.FrameKind = 1, r.FrameShadow = 1;
    // Rows 9 to 15 are left inside the frame, enough for the five lines below.
    r.FrameTop = 8, r.FrameLeft = 15, r.FrameBottom = 16, r.FrameRight = 65;
    r.FrameAttrTopLeft = 0x7F, r.FrameAttrBottomRight = 0x70, r.TextAttr = 0x70;
    r.TitleRow = 8, r.TitleColumn = 18, r.TitleAttr = 0x70;
  }
  note.Tag("TIT", " Une note ");
  for (std::string_view line : {"", "  Cette fenêtre s'ouvre par-dessus la page.", "",
                                "  Échap ou un clic droit la referme, et la page", "  revient telle quelle."})
    Text(note, line);
  note.End();

  Chapter long_chapter = Framed("Long", "Un long chapitre");
  long_chapter.Tag("PDT", "Couleurs").Tag("SVT", "Large");
  for (int i = 1; i <= 300; ++i) {
    std::string line = "  Ligne " + std::to_string(i) + " du long chapitre.";
    if (i % 25 == 0) line += "  [Sommaire]";
    Text(long_chapter, line);
  }
  long_chapter.End();

  Chapter wide = Framed("Large", "Des lignes larges");
  wide.Tag("PDT", "Long");
  Text(wide, "  Flèche droite et flèche gauche font défiler les lignes larges.");
  for (int i = 0; i < 10; ++i) {
    std::string line = "  ";
    // Numbers 0 to 9 give 9 characters each and 10 to 12 give 10 each: 90 + 30, plus the two
    // blanks, makes 122, wider than the 80 columns of the screen.
    for (int k = 0; k < 13; ++k) line += std::to_string(k) + "--------";
    Text(wide, line);
  }
  Text(wide, "  Retour au [Sommaire].");
  wide.End();

  // The name has to be the one BackgroundName makes for number 1, as that is how ShowBackground
  // looks the chapter up.
  Chapter backdrop = Chapter::Text("Fond001", 'T');
  {
    state::ChapterRecord& r = backdrop.record;
    // The frame lies one cell outside the 25 by 80 screen on every side, so the rows and columns
    // inside it are the whole screen.
    r.FrameKind = 0, r.FrameTop = 0, r.FrameLeft = 0, r.FrameBottom = 26, r.FrameRight = 81;
    r.TextAttr = 0x13;
  }
  // Each line is a three-byte run that fills 80 cells with the shade character B1h.
  for (int i = 0; i < 25; ++i) backdrop.Line(ByteString{0xFF, 80, 0xB1});
  backdrop.End();

  Chapter decor = Framed("Décor", "Un fond");
  {
    state::ChapterRecord& r = decor.record;
    // Any value above 0 makes ShowChapter draw that background first. The smaller frame set below
    // leaves Fond001 visible around it.
    r.Background = 1;
    r.FrameTop = 6, r.FrameLeft = 12, r.FrameBottom = 18, r.FrameRight = 68;
    r.FrameShadow = 1;
    r.CounterRow = 18, r.CounterColumn = 48;
    r.TitleRow = 6, r.TitleColumn = 15;
  }
  for (std::string_view line : {"", "  Ce chapitre est dessiné sur son fond, le", "  chapitre Fond001.", "",
                                "  Retour au [Sommaire]."})
    Text(decor, line);
  decor.End();

  // The name must stay as it is: the buttons of Sommaire and Introduction reach this chapter by
  // their visible text.
  Chapter help = Framed("Aide/Help", "Aide");
  for (std::string_view line : {
           "",
           "  Touches",
           "    Haut, Bas             une ligne         PgUp, PgDn    une page",
           "    Home, Fin             début, fin        Gauche, Droite  lignes larges",
           "    Tab, Maj+Tab          bouton suivant, précédent",
           "    Entrée                suivre le bouton choisi",
           "    Échap                 revenir en arrière",
           "    Maj+Haut, Maj+Bas     chapitre précédent, suivant",
           "    Ctrl+Home             le sommaire       F1   cette aide",
           "    Ctrl+PgDn (F11)       l'index           Ctrl+PgUp (F12)  l'historique",
           "    Alt-I                 informations      Alt-F1 (Ctrl-F1) noir et blanc",
           "    Alt-P, Alt-E          imprimer, extraire",
           "    Alt-X                 quitter",
           "",
           "  Souris",
           "    clic sur un bouton    le suivre",
           "    clic sur la barre du bas : la touche indiquée",
           "    clic sur la première ligne : Haut (droit : PgUp)",
           "    clic sur la dernière ligne : Bas (droit : PgDn)",
           "    clic droit ailleurs   Échap",
           "",
           "  Retour au [Sommaire].",
       })
    Text(help, line);
  help.End();

  // The chapters are copied here, so each must be complete by now; a later change to one would not
  // reach the document.
  plan.chapters = {summary, intro, colours, note, long_chapter, wide, backdrop, decor, help};
  std::string error = tools::SaveDocument(argv[2], plan);
  // An empty string means success; otherwise it holds the message to print.
  if (!error.empty()) {
    std::fprintf(stderr, "make-sample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
