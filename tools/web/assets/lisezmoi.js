// lisezmoi, web edition: the page of one chapter, drawn as the reader's
// 80 x 25 screen, scrolled and followed with the reader's keys. The first
// screen and every line's cells come from the reader itself (the page's
// data file); this script only moves the window over them as the reader's
// scrolling and button code does.
(function () {
  "use strict";
  var LZ = window.LZ;
  var COLUMNS = 80, ROWS = 25, IMAGE_CELLS = 132, WHEEL_LINES = 3;
  var screenEl = document.getElementById("screen");
  var pageFile = (location.pathname.split("/").pop() || "index.html");
  document.documentElement.classList.add("js");
  // Black and white (Alt-F1), kept from page to page as the reader keeps it.
  var mono = sessionStorage.getItem("lisezmoi-mono") === "1";
  var MONO_TEXT = 0x07, MONO_SELECTED = 0x7F;
  if (!screenEl) screenEl = document.getElementById("picture") || document.body;

  // ---- the screen: 2000 cells of (character byte, attribute) ----

  function parseScreen(text) {
    var cells = new Uint8Array(4000);
    for (var i = 0; i < 4000 && i < text.length; i++) cells[i] = text.charCodeAt(i) & 0xFF;
    return cells;
  }

  function escapeGlyph(g) {
    return g === "<" ? "&lt;" : g === ">" ? "&gt;" : g === "&" ? "&amp;" : g;
  }

  function classes(attr) {
    return "f" + (attr & 15) + " b" + ((attr >> 4) & 7) + (attr & 0x80 ? " k" : "");
  }

  // Draws the cells; `links` maps "row,column" of a button's first cell to
  // [last column, href] so that the window's buttons stay links.
  function draw(cells, links) {
    var html = "";
    for (var r = 0; r < ROWS; r++) {
      html += '<span class="row">';
      var c = 0;
      while (c < COLUMNS) {
        var link = links && links[r + "," + c];
        var end = c + 1, attr = cells[(r * COLUMNS + c) * 2 + 1];
        var stop = link ? link[0] + 1 : COLUMNS;
        if (!link) {
          while (end < COLUMNS && cells[(r * COLUMNS + end) * 2 + 1] === attr &&
                 !(links && links[r + "," + end])) end++;
        } else {
          end = stop;
        }
        var text = "", runAttr = attr, spans = "";
        for (var k = c; k < end; k++) {
          var a = cells[(r * COLUMNS + k) * 2 + 1];
          if (a !== runAttr) {
            spans += '<span class="' + classes(runAttr) + '">' + text + "</span>";
            text = "";
            runAttr = a;
          }
          text += escapeGlyph(LZ.glyphs[cells[(r * COLUMNS + k) * 2]]);
        }
        spans += '<span class="' + classes(runAttr) + '">' + text + "</span>";
        html += link ? '<a href="' + link[1] + '">' + spans + "</a>" : spans;
        c = end;
      }
      html += "</span>\n";
    }
    screenEl.innerHTML = html;
  }

  // ---- going to another page, and back ----

  function depth() { return (history.state && history.state.depth) || 0; }

  function remember(extra) {
    var s = { depth: depth() };
    for (var k in extra) s[k] = extra[k];
    history.replaceState(s, "");
  }

  // The history: the page at each depth below this one, oldest first, kept
  // for the tab in sessionStorage; entry k is the page history.go would
  // reach at depth k. A page that is no chapter (the keyword index, a box)
  // has an entry with no name, which the list leaves out.
  var HISTORY = "lisezmoi-history", HISTORY_SIZE = 50;

  function historyEntries() {
    try {
      var list = JSON.parse(sessionStorage.getItem(HISTORY) || "[]");
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }

  function saveHistory(list) { sessionStorage.setItem(HISTORY, JSON.stringify(list)); }

  function go(file, keepPlace) {
    if (!file) return false;
    if (keepPlace) keepPlace();
    var list = historyEntries().slice(0, depth());
    while (list.length < depth()) list.push({ name: "" });
    list.push({ name: pageName() });
    saveHistory(list);
    sessionStorage.setItem("lisezmoi-depth", String(depth() + 1));
    location.href = file;
    return true;
  }

  function goBack() {
    if (depth() > 0) history.back();
  }

  function arrivalDepth() {
    if (history.state && typeof history.state.depth === "number") return;
    var d = parseInt(sessionStorage.getItem("lisezmoi-depth") || "0", 10);
    sessionStorage.removeItem("lisezmoi-depth");
    history.replaceState({ depth: d }, "");
  }
  arrivalDepth();
  // Pages left by going back are no longer in the history.
  if (historyEntries().length > depth()) saveHistory(historyEntries().slice(0, depth()));

  // ---- a chapter's view: the reader's window over its lines ----

  function View(data, cells) {
    this.d = data;
    this.cells = cells;
    this.chunks = {};
    this.chunks[0] = data.text;
    this.start = 1;    // the line on the window's first row
    this.current = 1;  // the line on the hidden cursor's row
    this.y = 0;        // the cursor's window row, from 0
    this.offset = 0;   // sideways scrolling
    this.selRow = 0;   // the selected button's window row, from 1 (0: none)
    this.selColumn = 0;
    this.mark = null;  // a search match on window row 1
    this.image = null;
  }

  View.prototype.line = function (n) {
    var d = this.d;
    if (n < 1 || n > d.lines) return null;
    var chunk = Math.floor((n - 1) / d.chunk);
    var lines = this.chunks[chunk];
    if (!lines) {
      this.load(chunk);
      return undefined;
    }
    return lines[(n - 1) % d.chunk];
  };

  View.prototype.load = function (chunk) {
    var self = this;
    var key = this.d.file + "#" + chunk;
    LZ.waiting = LZ.waiting || {};
    if (LZ.waiting[key]) return;
    LZ.waiting[key] = function (lines) {
      self.chunks[chunk] = lines;
      if (LZ.redraw) LZ.redraw();
    };
    var s = document.createElement("script");
    s.src = this.d.file.replace(/\.html$/, "") + "." + chunk + ".data.js";
    document.head.appendChild(s);
  };

  // The window image: rows x 132 cells of the lines from `start`, as the
  // reader renders them (a row past the end is blanks in the text colour).
  View.prototype.render = function () {
    var d = this.d, rows = d.rows;
    var image = new Uint8Array(rows * IMAGE_CELLS * 2);
    this.pending = false;
    for (var r = 0; r < rows; r++) {
      var n = this.start + r, line = n <= d.count ? this.line(n) : null;
      var base = r * IMAGE_CELLS * 2;
      if (line === undefined) this.pending = true;
      if (!line) {
        for (var k = 0; k < IMAGE_CELLS; k++) {
          image[base + 2 * k] = 32;
          image[base + 2 * k + 1] = mono ? MONO_TEXT : d.textAttr;
        }
        continue;
      }
      var chars = line[0], runs = mono ? line[3] || [MONO_TEXT, IMAGE_CELLS] : line[1], at = 0;
      for (var i = 0; i + 1 < runs.length; i += 2)
        for (var j = 0; j < runs[i + 1] && at < IMAGE_CELLS; j++, at++) {
          image[base + 2 * at] = at < chars.length ? chars.charCodeAt(at) & 0xFF : 32;
          image[base + 2 * at + 1] = runs[i];
        }
    }
    this.image = image;
  };

  View.prototype.charAt = function (cell) { return this.image[2 * cell]; };

  // The selected button's cells, after its opening marker up to its
  // closing one, in the selected colour.
  View.prototype.selectedAttr = function () { return mono ? MONO_SELECTED : this.d.selected; };

  View.prototype.paint = function () {
    if (this.selRow === 0) return;
    var from = (this.selRow - 1) * IMAGE_CELLS + this.selColumn - 1;
    for (var k = from + 1; k < this.image.length / 2; k++) {
      if (this.charAt(k) === this.d.close) break;
      this.image[2 * k + 1] = this.selectedAttr();
    }
  };

  View.prototype.findButton = function (start, count, backward) {
    var end = this.d.rows * IMAGE_CELLS;
    if (count === 0) count = 1;
    for (var k = 0; k < count; k++) {
      var at = start + (backward ? -k : k);
      if (at < 0 || at >= end) break;
      if (this.charAt(at) === this.d.open) return at;
    }
    return -1;
  };

  View.prototype.selectButton = function (backward) {
    if (this.d.kind !== "T") return;
    this.render();
    var cells = this.d.rows * IMAGE_CELLS, last = cells - 1, found = -1;
    if (this.selRow > 0) {
      var o = (this.selRow - 1) * IMAGE_CELLS + this.selColumn - 1;
      found = backward ? this.findButton(o - 1, o, true) : this.findButton(o + 1, last - o, false);
    }
    if (found < 0 && cells > 0)
      found = backward ? this.findButton(last, cells, true) : this.findButton(0, cells, false);
    if (found >= 0) {
      this.selRow = Math.floor(found / IMAGE_CELLS) + 1;
      this.selColumn = found % IMAGE_CELLS + 1;
    } else {
      this.selRow = this.selColumn = 0;
    }
  };

  View.prototype.deselect = function () { this.selRow = this.selColumn = 0; };

  View.prototype.endMove = function (show, backward) {
    if (this.selRow === 0 && show) this.selectButton(backward);
  };

  View.prototype.lineDown = function (show) {
    var d = this.d;
    while (this.current < d.count) {
      this.current++;
      if (this.y >= d.rows - 1) {
        this.start++;
        this.selRow = this.selRow > 1 ? this.selRow - 1 : 0;
        break;
      }
      this.y++;
    }
    this.endMove(show, false);
  };

  View.prototype.lineUp = function (show) {
    var d = this.d;
    while (this.current > 1) {
      this.current--;
      if (this.y <= 0) {
        this.start--;
        this.selRow = this.selRow !== 0 && this.selRow < d.rows - 1 ? this.selRow + 1 : 0;
        break;
      }
      this.y--;
    }
    this.endMove(show, true);
  };

  View.prototype.pageDown = function () {
    this.deselect();
    for (var k = 0; k < this.d.rows; k++) this.lineDown(false);
    this.selectButton(false);
  };

  View.prototype.pageUp = function () {
    this.deselect();
    for (var k = 0; k < this.d.rows; k++) this.lineUp(false);
    this.selectButton(false);
  };

  View.prototype.goTop = function () {
    this.deselect();
    this.start = this.current = 1;
    this.y = 0;
    this.selectButton(false);
  };

  // Where Down, repeated up to the last line, would leave the view.
  View.prototype.goBottom = function () {
    var d = this.d;
    this.deselect();
    if (this.current < d.count) {
      var moves = d.count - this.current;
      var down = this.y < d.rows - 1 ? Math.min(moves, d.rows - 1 - this.y) : 0;
      this.start += moves - down;
      this.current = d.count;
      this.y += down;
    }
    this.selectButton(false);
  };

  View.prototype.sideways = function (step) {
    var width = this.d.width;
    if (step < 0 && this.offset > 0) this.offset--;
    if (step > 0 && this.offset + width < IMAGE_CELLS) this.offset++;
  };

  // The chapter the selected button opens.
  View.prototype.target = function () {
    if (this.selRow === 0) return null;
    var line = this.line(this.start + this.selRow - 1);
    if (!line || !line[2]) return null;
    for (var b = 0; b < line[2].length; b++)
      if (line[2][b][0] === this.selColumn) return line[2][b][1] || null;
    return null;
  };

  // The button under a screen cell (0-based), selected as a click selects
  // it; false when the cell holds no button.
  View.prototype.clickButton = function (row, column) {
    var d = this.d, r = row - (d.top - 1) + 1, col = column - (d.left - 1) + 1 + this.offset;
    if (r < 1 || r > d.rows || col < 1 || col > IMAGE_CELLS) return false;
    this.render();
    var marker = 0;
    for (var k = col; k >= 1; k--) {
      var ch = this.charAt((r - 1) * IMAGE_CELLS + k - 1);
      if (ch === d.open) { marker = k; break; }
      if (ch === d.close) return false;
    }
    if (marker === 0) return false;
    this.selRow = r;
    this.selColumn = marker;
    return true;
  };

  // The counter: the cursor's line, six cells wide unless it needs more.
  View.prototype.counter = function (cells) {
    var d = this.d;
    if (d.counterRow <= 0 || this.current <= 0) return;
    var widest = Math.max(this.current, d.count), width = Math.max(6, String(widest).length);
    var column = width === 6 ? d.counterColumn : Math.max(1, d.counterColumn - 2 * (width - 6));
    var put = function (text, at) {
      for (var i = 0; i < text.length; i++) {
        var c = at - 1 + i, o = ((d.counterRow - 1) * COLUMNS + c) * 2;
        if (c < 0 || c >= COLUMNS || d.counterRow > ROWS) continue;
        cells[o] = text.charCodeAt(i);
        cells[o + 1] = d.counterAttr;
      }
    };
    var field = function (n) {
      var s = String(n);
      while (s.length < width) s = " " + s;
      return s;
    };
    put(field(this.current), column);
    if (width > 6) put("/" + field(d.count), column + width);
  };

  // The window's visible part copied onto the screen, as the reader shows
  // it; returns the links of the buttons drawn.
  View.prototype.show = function (cells) {
    var d = this.d, links = {};
    this.render();
    this.paint();
    if (this.mark) {
      for (var m = 0; m < this.mark[1]; m++) {
        var at = this.mark[0] - 1 + m;
        if (at >= 0 && at < IMAGE_CELLS) this.image[2 * at + 1] = this.selectedAttr();
      }
    }
    var width = Math.min(d.width, COLUMNS - d.left + 1), offset = Math.min(this.offset, IMAGE_CELLS - d.width);
    for (var r = 0; r < d.rows; r++) {
      var row = d.top - 1 + r;
      if (row < 0 || row >= ROWS) continue;
      for (var c = 0; c < width; c++) {
        var from = (r * IMAGE_CELLS + offset + c) * 2, to = (row * COLUMNS + d.left - 1 + c) * 2;
        if (d.left - 1 + c < 0) continue;
        cells[to] = this.image[from];
        cells[to + 1] = this.image[from + 1];
      }
      var line = this.line(this.start + r);
      if (!line || !line[2]) continue;
      for (var b = 0; b < line[2].length; b++) {
        var open = line[2][b][0] - 1, close = open + 1;
        if (!line[2][b][1]) continue;
        while (close < IMAGE_CELLS - 1 && this.charAt(r * IMAGE_CELLS + close) !== d.close) close++;
        var first = Math.max(open - offset, 0), last = Math.min(close - offset, width - 1);
        if (first <= last) links[row + "," + (d.left - 1 + first)] = [d.left - 1 + last, line[2][b][1]];
      }
    }
    this.counter(cells);
    return links;
  };

  // ---- the page ----

  var data = LZ.data && LZ.data[pageFile];
  var colourBase = data ? parseScreen(data.screen) : null;
  var monoBase = data && data.monoScreen ? parseScreen(data.monoScreen) : colourBase;
  // A chapter over a background chapter, opened in black and white: the
  // reader draws the background so too, and Alt-F1 then draws only the
  // frame, the window and the counters again.
  if (data && data.monoOpenScreen && mono) {
    colourBase = parseScreen(data.colourOverMonoScreen);
    monoBase = parseScreen(data.monoOpenScreen);
  }
  var view = data && (data.kind === "T" || data.kind === "N") ? new View(data, colourBase) : null;
  var popup = null;  // {view, under}: a pop-up chapter over the page

  function active() { return popup ? popup.view : view; }

  function pageName() { return data ? data.name : ""; }

  // ---- the history list, as the reader draws it over the page ----

  var LIST_FIRST = 6, LIST_LAST = 20, LIST_MARKER_COLUMN = 31, LIST_ENTRY_COLUMN = 32,
      LIST_ENTRY_WIDTH = 20, LIST_ENTRY_ATTR = 0x70, LIST_MARKER = 0x10, LIST_MARKER_ATTR = 0x7F,
      LIST_PAGE = 29;
  // The list open over the page: {entries: [[name, target]], current, row,
  // history: true (over the page) or keywords: true (the keyword page's,
  // with the text typed to find an entry)}, or {empty: true}.
  var listBox = null;

  function openHistory() {
    var entries = [];
    historyEntries().forEach(function (e, at) {
      if (e && typeof e.name === "string" && e.name) entries.push([e.name, at]);
    });
    entries = entries.slice(-HISTORY_SIZE);
    listBox = entries.length ? { entries: entries, current: 1, row: LIST_FIRST, history: true }
                             : { empty: true };
    redraw();
    return true;
  }

  // The list's window and its entries from the one on the first row.
  function drawList(cells) {
    if (!listBox.keywords)
      overlay(cells, parseScreen(listBox.empty ? LZ.emptyHistory : LZ.historyScreen), 0x00);
    if (listBox.empty) return;
    var first = listBox.current - (listBox.row - LIST_FIRST);
    for (var row = LIST_FIRST; row <= LIST_LAST; row++) {
      var entry = listBox.entries[first + row - LIST_FIRST - 1];
      var name = entry ? entry[0] : "";
      for (var c = 0; c < LIST_ENTRY_WIDTH; c++) {
        var o = ((row - 1) * COLUMNS + LIST_ENTRY_COLUMN - 1 + c) * 2;
        var ch = c < name.length ? name.charCodeAt(c) & 0xFF : 32;
        cells[o] = ch === 0 ? 32 : ch;
        cells[o + 1] = LIST_ENTRY_ATTR;
      }
      var m = ((row - 1) * COLUMNS + LIST_MARKER_COLUMN - 1) * 2;
      cells[m] = row === listBox.row ? LIST_MARKER : 32;
      cells[m + 1] = LIST_MARKER_ATTR;
    }
  }

  // The mark moved as the reader's list moves it: within the rows shown,
  // the entries scrolling under it at either end; End shows the last entry
  // on the first row, blanks under it. The rows show the entries from the
  // first row's on, blanks past the last.
  function listMove(name) {
    var b = listBox, count = b.entries.length, steps = 0, down = true;
    if (name === "Home") { b.current = 1; b.row = LIST_FIRST; return true; }
    if (name === "End") { b.current = count; b.row = LIST_FIRST; return true; }
    if (name === "ArrowDown") steps = 1;
    else if (name === "PageDown") steps = LIST_PAGE;
    else if (name === "ArrowUp") { steps = 1; down = false; }
    else if (name === "PageUp") { steps = LIST_PAGE; down = false; }
    else return false;
    for (var k = 0; k < steps; k++) {
      if (down && b.current < count) {
        if (b.row < LIST_LAST) b.row++;
        b.current++;
      } else if (!down && b.current > 1) {
        if (b.row > LIST_FIRST) b.row--;
        b.current--;
      }
    }
    return true;
  }

  // Moves the mark to entry i: within the rows shown, or with i on the
  // first row.
  function listMoveTo(i) {
    var b = listBox, top = b.current - (b.row - LIST_FIRST);
    b.row = i >= top && i <= top + LIST_LAST - LIST_FIRST ? LIST_FIRST + i - top : LIST_FIRST;
    b.current = i;
  }

  // The first keyword that begins with `typed`, whatever the case of its
  // ASCII letters; 0 when none does.
  function findKeyword(typed) {
    var up = function (t) { return t.replace(/[a-z]/g, function (c) { return c.toUpperCase(); }); };
    var want = up(typed);
    for (var i = 0; i < listBox.entries.length; i++)
      if (up(listBox.entries[i][0].slice(0, want.length)) === want) return i + 1;
    return 0;
  }

  // A character typed in the keyword list, or Backspace: the mark goes to
  // the first entry that begins with all typed so far; a character no
  // entry goes on with is dropped.
  function listType(ch) {
    var b = listBox;
    if (ch === null) {
      if (!b.typed) return;
      b.typed = b.typed.slice(0, -1);
      var back = b.typed ? findKeyword(b.typed) : 1;
      if (back) listMoveTo(back);
    } else {
      var i = findKeyword((b.typed || "") + ch);
      if (!i) return;
      b.typed = (b.typed || "") + ch;
      listMoveTo(i);
    }
    redraw();
  }

  function listCommand(name) {
    if (listBox.keywords && name === "Escape") {
      goBack();
      return true;
    }
    if (listBox.keywords && name === "Enter") {
      go(listBox.entries[listBox.current - 1][1]);
      return true;
    }
    if (listBox.empty || name === "Escape") {
      listBox = null;
    } else if (name === "Enter") {
      // Back to the chosen entry's page, at its place; the entries after
      // it leave the history there.
      var to = listBox.entries[listBox.current - 1][1];
      listBox = null;
      history.go(to - depth());
      return true;
    } else if (!listMove(name)) {
      return true;
    }
    redraw();
    return true;
  }

  // A click in the list: the footer's fields, the right button as Esc.
  function listClick(at, right) {
    if (right || listBox.empty) return listCommand("Escape");
    if (at[0] + 1 !== 21) return;
    var column = at[1] + 1, from = LZ.listFooter[0], fields = LZ.listFooter[1];
    for (var i = 0; i < fields.length; i++) {
      if (column >= from && column < from + fields[i][0]) {
        if (fields[i][1]) listCommand(fields[i][1]);
        return;
      }
      from += fields[i][0];
    }
  }

  function redraw() {
    if (!view && listBox) {
      var page = parseScreen(LZ.keywords.screen);
      drawList(page);
      draw(page, {});
      return;
    }
    if (!view) return;
    // The page under a pop-up stays as it was when the pop-up opened: the
    // reader's Alt-F1 draws the pop-up again, not what it covers.
    var shown = mono;
    if (popup) mono = popup.underMono;
    var cells = new Uint8Array(mono ? monoBase : colourBase);
    var links = view.show(cells);
    mono = shown;
    if (popup) {
      overlay(cells, mono ? popup.monoCells : popup.cells);
      links = {};
      popup.view.show(cells);
    }
    if (listBox) {
      drawList(cells);
      links = {};
    }
    draw(cells, links);
    if (view.pending || (popup && popup.view.pending)) return;
    screenEl.dataset.ready = "1";
  }
  LZ.redraw = redraw;

  // A pop-up's own screen (drawn over the empty screen the reader starts
  // with) laid over the page: its cells, and its shadow's attribute over
  // the page's characters.
  function overlay(cells, top, clear) {
    if (clear === undefined) clear = 0x0F;
    for (var i = 0; i < 2000; i++) {
      var ch = top[2 * i], attr = top[2 * i + 1];
      if (ch === 32 && attr === clear) continue;
      if (ch === 32 && attr === 0x07) { cells[2 * i + 1] = 0x07; continue; }
      cells[2 * i] = ch;
      cells[2 * i + 1] = attr;
    }
  }

  function keepPlace() {
    if (view)
      remember({ start: view.start, current: view.current, y: view.y, offset: view.offset,
                 selRow: view.selRow, selColumn: view.selColumn });
  }

  function follow(file) {
    if (!file) return;
    if (LZ.pages[file] === "N" && view) return openPopup(file);
    go(file, keepPlace);
  }

  function openPopup(file) {
    var have = LZ.data && LZ.data[file];
    if (!have) {
      var s = document.createElement("script");
      s.src = file.replace(/\.html$/, "") + ".data.js";
      s.onload = function () { if (LZ.data[file]) openPopup(file); };
      document.head.appendChild(s);
      return;
    }
    var cells = parseScreen(have.screen);
    popup = { view: new View(have, null), cells: cells, underMono: mono,
              monoCells: have.monoScreen ? parseScreen(have.monoScreen) : cells };
    redraw();
  }

  function closePopup() {
    popup = null;
    redraw();
  }

  function keys() { return data ? data.keys : {}; }

  function restore() {
    var s = history.state;
    var match = /^#L(\d+)(?::(\d+):(\d+))?$/.exec(location.hash);
    if (match && view) {
      var n = Math.min(Math.max(1, parseInt(match[1], 10)), Math.max(1, data.count));
      view.start = view.current = n;
      view.y = 0;
      if (match[2]) {
        var column = parseInt(match[2], 10), count = parseInt(match[3], 10);
        view.mark = [column, count];
        if (column + count - 1 > view.offset + data.width)
          view.offset = Math.min(Math.max(column + count - 1 - data.width, 0), IMAGE_CELLS - data.width);
      }
      view.deselect();
      view.selectButton(false);
      history.replaceState({ depth: depth() }, "", location.pathname);
    } else if (s && typeof s.start === "number" && view) {
      view.start = s.start;
      view.current = s.current;
      view.y = s.y;
      view.offset = s.offset;
      view.selRow = s.selRow;
      view.selColumn = s.selColumn;
    } else if (view) {
      // The first screen as the reader draws it: its first button chosen.
      view.selectButton(false);
    }
  }

  // The bar's fields from column 1 and the keys a click on them gives.
  function barKey(column) {
    var at = 0;
    for (var i = 0; i < LZ.bar.length; i++) {
      var width = LZ.bar[i][0];
      if (column >= at && column < at + width) return LZ.bar[i][1];
      at += width;
    }
    return "";
  }

  // ---- keys ----

  var commands = {
    Home: function (v) { v.goTop(); },
    End: function (v) { v.goBottom(); },
    PageUp: function (v) { v.pageUp(); },
    PageDown: function (v) { v.pageDown(); },
    ArrowUp: function (v) { v.lineUp(true); },
    ArrowDown: function (v) { v.lineDown(true); },
    ArrowLeft: function (v) { v.sideways(-1); },
    ArrowRight: function (v) { v.sideways(1); }
  };

  function command(name, shift) {
    var v = active();
    if (name === "Escape") {
      if (popup) closePopup();
      else goBack();
      return true;
    }
    if (!v) return false;
    if (popup) {
      if (!commands[name]) return false;
      v.mark = null;
      commands[name](v);
      redraw();
      return true;
    }
    if (shift && name === "ArrowUp") return follow(keys().previous) || true;
    if (shift && name === "ArrowDown") return follow(keys().next) || true;
    v.mark = null;
    if (commands[name]) {
      commands[name](v);
    } else if (name === "Tab") {
      v.selectButton(shift);
    } else if (name === "Enter") {
      follow(v.target());
      return true;
    } else {
      return false;
    }
    redraw();
    return true;
  }

  // Alt-F1 (or Ctrl-F1, Shift-F1), over a pop-up too, as in the reader.
  function monoKey(e) {
    if (e.key !== "F1" || !(e.altKey || e.ctrlKey || e.shiftKey)) return false;
    mono = !mono;
    sessionStorage.setItem("lisezmoi-mono", mono ? "1" : "0");
    redraw();
    return true;
  }

  function pageKey(e) {
    var k = keys();
    if (e.key === "F1") return follow(k.help) || true;
    if (e.ctrlKey && e.key === "Home") return go("index.html", keepPlace) || true;
    if ((((e.ctrlKey || e.altKey) && e.key === "PageUp") || e.key === "F12") && view) return openHistory();
    if ((e.ctrlKey && e.key === "PageDown") || e.key === "F11" || (e.altKey && e.key === "PageDown"))
      return go("mots-cles.html", keepPlace) || true;
    if (e.altKey && e.code === "KeyI" && data.kind === "T")
      return go(pageFile.replace(/\.html$/, ".infos.html"), keepPlace) || true;
    if ((e.ctrlKey && e.code === "KeyF") || (e.altKey && e.code === "KeyR")) return openSearch() || true;
    var f = /^F([2-9]|10)$/.exec(e.key);
    if (f) return follow(k[e.key]) || true;
    if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) {
      var target = k[typedBytes(e.key)];  // the name's byte in the code page
      if (target) return follow(target) || true;
      if (e.key === "/") return openSearch() || true;
    }
    return false;
  }

  // A picture and the information box go back at any key.
  function boxKey(e) {
    if (e.ctrlKey || e.altKey || e.metaKey || ["Shift", "Control", "Alt"].indexOf(e.key) >= 0)
      return false;
    goBack();
    return true;
  }

  document.addEventListener("keydown", function (e) {
    if (searchOpen()) return;
    var done = false;
    if (listBox) {
      if (listBox.keywords && e.key === "Backspace") {
        listType(null);
      } else if (listBox.keywords && e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) {
        listType(typedBytes(e.key));
      } else if (["Shift", "Control", "Alt", "Meta"].indexOf(e.key) < 0) {
        listBox.typed = "";
        listCommand(e.key);
      }
      done = true;
    } else if (!data) {
      done = boxKey(e);
    } else if (monoKey(e) || (!popup && pageKey(e))) {
      done = true;
    } else {
      done = command(e.key, e.shiftKey);
    }
    if (done) e.preventDefault();
  });

  // ---- the mouse ----

  function cellAt(e) {
    var box = screenEl.getBoundingClientRect();
    var column = Math.floor((e.clientX - box.left) / (box.width / COLUMNS));
    var row = Math.floor((e.clientY - box.top) / (box.height / ROWS));
    return row >= 0 && row < ROWS && column >= 0 && column < COLUMNS ? [row, column] : null;
  }

  // A click as the reader reads it: the key bar, a button, the window's
  // first and last rows (left: a line, right: a page), the right button
  // elsewhere as Esc; with Shift, the previous (left) or next (right)
  // chapter.
  function click(e, right) {
    if (listBox) {
      e.preventDefault();
      return listClick(cellAt(e) || [-1, -1], right);
    }
    if (!data) {
      if (e.target.closest && e.target.closest("a")) return;
      e.preventDefault();
      return goBack();
    }
    e.preventDefault();
    if (popup) return closePopup();
    var at = cellAt(e);
    if (!at || !view) return;
    var row = at[0] + 1, top = data.top, bottom = data.top + data.rows - 1;
    if (e.shiftKey) return follow(right ? keys().next : keys().previous);
    if (!right && row === ROWS && data.bar && bottom < ROWS) {
      var name = barKey(at[1]);
      if (name === "help") follow(keys().help);
      else if (name === "summary") go("index.html", keepPlace);
      else if (name === "index") go("mots-cles.html", keepPlace);
      else if (name === "ShiftTab") { view.selectButton(true); redraw(); }
      else if (name) command(name, false);
      return;
    }
    if (right && row !== top && row !== bottom) return goBack();
    if (!right && view.clickButton(at[0], at[1])) {
      redraw();
      return follow(view.target());
    }
    if (row === bottom) command(right ? "PageDown" : "ArrowDown", false);
    else if (row === top) command(right ? "PageUp" : "ArrowUp", false);
  }

  screenEl.addEventListener("click", function (e) { click(e, false); });
  screenEl.addEventListener("contextmenu", function (e) { click(e, true); });

  screenEl.addEventListener("wheel", function (e) {
    var v = active();
    if (!v) return;
    e.preventDefault();
    for (var k = 0; k < WHEEL_LINES; k++) {
      if (e.deltaY > 0) v.lineDown(true);
      else v.lineUp(true);
    }
    redraw();
  }, { passive: false });


  // ---- the search ----

  var box = null;

  function searchOpen() { return box && !box.hidden; }

  // Text folded as the reader's search folds it (neither case nor
  // accents): typed text through the code page, bytes as they are;
  // `positions` gets the byte each folded character comes from.
  var fromGlyph = null;
  function typedBytes(text) {
    if (!fromGlyph) {
      fromGlyph = {};
      for (var b = 255; b >= 0; b--) fromGlyph[LZ.glyphs[b]] = b;
      fromGlyph[" "] = 32;
    }
    var out = "";
    for (var i = 0; i < text.length; i++) {
      var code = fromGlyph[text[i]];
      out += String.fromCharCode(code === undefined ? 63 : code);
    }
    return out;
  }

  function fold(bytes, positions) {
    var out = "";
    for (var i = 0; i < bytes.length; i++) {
      var f = LZ.fold[bytes.charCodeAt(i) & 0xFF];
      for (var j = 0; j < f.length; j++) {
        out += f[j];
        if (positions) positions.push(i);
      }
    }
    return out;
  }

  function openSearch() {
    if (!box) {
      box = document.createElement("div");
      box.className = "search";
      box.innerHTML =
        '<form><label>Rechercher ? <input type="search" autocomplete="off"></label></form>' +
        '<ol class="results"></ol><p class="hint">Entrée cherche, Échap ferme</p>';
      document.body.appendChild(box);
      box.querySelector("form").addEventListener("submit", function (e) {
        e.preventDefault();
        runSearch(box.querySelector("input").value);
      });
      box.addEventListener("keydown", function (e) {
        if (e.key === "Escape") {
          e.preventDefault();
          box.hidden = true;
          screenEl.focus();
        }
      });
    }
    box.hidden = false;
    var input = box.querySelector("input");
    input.focus();
    input.select();
    return true;
  }

  function loadScript(src) {
    return new Promise(function (done) {
      var s = document.createElement("script");
      s.src = src;
      s.onload = s.onerror = function () { done(); };
      document.head.appendChild(s);
    });
  }

  // A chapter's lines from its data files, for the search.
  function chapterLines(file, chunks) {
    var base = file.replace(/\.html$/, "");
    var first = LZ.data[file] ? Promise.resolve() : loadScript(base + ".data.js");
    return first.then(function () {
      var parts = [(LZ.data[file] && LZ.data[file].text) || []], loads = [];
      for (var k = 1; k < chunks; k++) {
        (function (k) {
          loads.push(new Promise(function (done) {
            LZ.waiting = LZ.waiting || {};
            var before = LZ.waiting[file + "#" + k];
            LZ.waiting[file + "#" + k] = function (lines) {
              parts[k] = lines;
              if (before) before(lines);
              done();
            };
            loadScript(base + "." + k + ".data.js").then(function () { if (!parts[k]) done(); });
          }));
        })(k);
      }
      return Promise.all(loads).then(function () {
        var all = [];
        for (var p = 0; p < parts.length; p++) if (parts[p]) all = all.concat(parts[p]);
        return all;
      });
    });
  }

  function glyphText(bytes) {
    var text = "";
    for (var c = 0; c < bytes.length; c++) text += LZ.glyphs[bytes.charCodeAt(c) & 0xFF];
    return text;
  }

  // Every line of the text and pop-up chapters that shows the text, in the
  // order of the directory, whatever the case and the accents.
  function runSearch(query) {
    if (!LZ.index) {
      LZ.searchIndex = function (entries) { LZ.index = entries; };
      loadScript("recherche.js").then(function () { if (LZ.index) runSearch(query); });
      return;
    }
    var wanted = fold(typedBytes(query.replace(/\s+$/, "")));
    var list = box.querySelector(".results");
    list.innerHTML = "";
    if (!wanted) return;
    var shown = 0, most = 500;
    var next = function (e) {
      if (e >= LZ.index.length || shown >= most) {
        if (!shown) list.innerHTML = "<li>Texte introuvable</li>";
        return;
      }
      var entry = LZ.index[e];
      chapterLines(entry[0], entry[2]).then(function (lines) {
        for (var n = 0; n < lines.length && shown < most; n++) {
          var positions = [], folded = fold(lines[n][0], positions);
          var at = folded.indexOf(wanted);
          if (at < 0) continue;
          var first = positions[at], last = positions[at + wanted.length - 1];
          var item = document.createElement("li"), a = document.createElement("a");
          a.href = entry[0] + "#L" + (n + 1) + ":" + (first + 1) + ":" + (last - first + 1);
          a.textContent = glyphText(entry[1]) + ", ligne " + (n + 1) + " : " + glyphText(lines[n][0]).trim();
          a.addEventListener("click", openResult);
          item.appendChild(a);
          list.appendChild(item);
          if (shown++ === 0) a.focus();  // Enter opens the first at once
        }
        next(e + 1);
      });
    };
    next(0);
  }

  function openResult(ev) {
    ev.preventDefault();
    var href = this.getAttribute("href"), file = href.split("#")[0];
    if (file === pageFile && view) {
      history.replaceState(history.state, "", href);
      restore();
      box.hidden = true;
      redraw();
    } else {
      go(href, keepPlace);
    }
  }

  // Printing gives the chapter's whole text: the <noscript> part, which the
  // page keeps as one string while scripts run, made into elements only now.
  window.addEventListener("beforeprint", function () {
    var source = document.getElementById("text");
    if (!source || source.tagName !== "NOSCRIPT" || document.getElementById("print")) return;
    var holder = document.createElement("div");
    holder.innerHTML = source.textContent;
    var text = holder.firstElementChild;
    if (!text) return;
    text.id = "print";
    source.parentNode.insertBefore(text, source);
  });

  screenEl.tabIndex = 0;
  if (view) {
    restore();
    redraw();
  } else if (LZ.keywords) {
    listBox = { entries: LZ.keywords.entries, current: 1, row: LIST_FIRST, keywords: true };
    redraw();
    screenEl.dataset.ready = "1";
  } else {
    screenEl.dataset.ready = "1";
  }
  screenEl.focus();
  window.addEventListener("pageshow", function (e) {
    if (e.persisted && view) { restore(); redraw(); }
  });
})();
