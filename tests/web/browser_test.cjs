// The web edition in a real browser: the exported demo and a small fixture
// opened from file:// in headless Chromium, each screen held against the
// reader's own screen after the same keys (reader_screens, the whole reader
// on the headless machine). Run by browser_test.sh, which sets:
//   LISEZMOI_NODE_MODULES  where npm ci put the driver
//   LISEZMOI_CHROMIUM      the system's Chromium
//   LISEZMOI_READER_SCREENS, LISEZMOI_DEMO, LISEZMOI_DEMO_SITE,
//   LISEZMOI_FIXTURE, LISEZMOI_FIXTURE_SITE, LISEZMOI_LONG_SITE (a chapter of
//   6,001 lines), LISEZMOI_SCREENSHOT
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { chromium } = require(path.resolve(process.env.LISEZMOI_NODE_MODULES, "playwright-core"));

const env = process.env;
const PALETTE = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500",
                 "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff",
                 "#ffff55", "#ffffff"].map((h) => {
  const n = parseInt(h.slice(1), 16);
  return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
});
// The reader's keys as the browser presses them.
const BROWSER_KEYS = { Tab: "Tab", ShiftTab: "Shift+Tab", Enter: "Enter", Esc: "Escape",
                       Up: "ArrowUp", Down: "ArrowDown", PgUp: "PageUp", PgDn: "PageDown",
                       Home: "Home", End: "End", Left: "ArrowLeft", Right: "ArrowRight",
                       F1: "F1", AltF1: "Alt+F1", AltI: "Alt+i", CtrlHome: "Control+Home",
                       CtrlPgUp: "Control+PageUp", CtrlPgDn: "Control+PageDown",
                       Backspace: "Backspace" };

let browser, context;
const problems = [];  // errors logged by pages, requests outside a site

function readerScreen(document, keys) {
  const hex = execFileSync(env.LISEZMOI_READER_SCREENS, [document, ...keys]).toString().trim();
  return Buffer.from(hex, "hex");
}

function siteUrl(site, file) { return "file://" + path.resolve(site) + "/" + file; }

// The page's screen as the browser shows it: each cell's glyph and the
// colours its style computes to.
async function pageCells(page) {
  return page.evaluate(() => {
    const rows = [...document.querySelectorAll("#screen .row")];
    return rows.map((row) => {
      const cells = [];
      const walk = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
      for (let node = walk.nextNode(); node; node = walk.nextNode()) {
        const style = getComputedStyle(node.parentElement);
        for (const ch of node.data) cells.push([ch, style.color, style.backgroundColor]);
      }
      return cells;
    });
  });
}

// The first difference between the page and the reader's cells, or "".
function difference(shown, expected, glyphs) {
  if (shown.length !== 25) return `the page shows ${shown.length} rows`;
  for (let r = 0; r < 25; r++) {
    if (shown[r].length !== 80) return `row ${r + 1} has ${shown[r].length} cells`;
    for (let c = 0; c < 80; c++) {
      const ch = expected[(r * 80 + c) * 2], attr = expected[(r * 80 + c) * 2 + 1];
      const [g, fg, bg] = shown[r][c];
      const want = [glyphs[ch], PALETTE[attr & 15], PALETTE[(attr >> 4) & 7]];
      // A blank shows no foreground: only its background counts.
      const same = g === want[0] && bg === want[2] && (fg === want[1] || g.trim() === "");
      if (!same) {
        const text = shown[r].map((x) => x[0]).join("");
        return `row ${r + 1} column ${c + 1}: shows ${JSON.stringify([g, fg, bg])}, ` +
               `the reader ${JSON.stringify(want)}\n  page:   ${text}`;
      }
    }
  }
  return "";
}

// Waits for the page to show the reader's screen (a key may open another
// page first), then says where they differ.
async function expectScreen(page, expected, what) {
  let last = "no screen";
  for (let tries = 0; tries < 100; tries++) {
    try {
      await page.waitForSelector('#screen[data-ready="1"]', { timeout: 2000 });
      const glyphs = await page.evaluate(() => window.LZ.glyphs);
      last = difference(await pageCells(page), expected, glyphs);
      if (!last) return;
    } catch (e) {
      last = String(e);  // the page was being replaced
    }
    await page.waitForTimeout(50);
  }
  assert.fail(`${what}: ${last}`);
}

async function press(page, keys) {
  for (const k of keys) {
    if (BROWSER_KEYS[k]) await page.keyboard.press(BROWSER_KEYS[k]);
    else await page.keyboard.type(k);
    await page.waitForTimeout(30);
  }
}

async function open(site, file) {
  const page = await context.newPage();
  page.on("pageerror", (e) => problems.push(`${page.url()}: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") problems.push(`${page.url()}: ${m.text()}`); });
  await page.goto(siteUrl(site, file));
  return page;
}

before(async () => {
  browser = await chromium.launch({
    executablePath: env.LISEZMOI_CHROMIUM,
    args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
  context = await browser.newContext({ viewport: { width: 720, height: 400 } });
  const sites = [env.LISEZMOI_DEMO_SITE, env.LISEZMOI_FIXTURE_SITE, env.LISEZMOI_LONG_SITE].map((s) => "file://" + path.resolve(s) + "/");
  context.on("request", (r) => {
    if (!sites.some((s) => r.url().startsWith(s))) problems.push(`request outside the site: ${r.url()}`);
  });
});

after(async () => { if (browser) await browser.close(); });

const DEMO = () => env.LISEZMOI_DEMO;
const SITE = () => env.LISEZMOI_DEMO_SITE;
// The summary's buttons, in the reader's order, that open pages of text
// (a picture is drawn in graphics, a script plays in the reader).
const SUMMARY_TEXT_BUTTONS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12];

test("the summary and every chapter its buttons open show the reader's screen", async () => {
  const page = await open(SITE(), "index.html");
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome"]), "the summary");
  if (env.LISEZMOI_SCREENSHOT) await page.screenshot({ path: env.LISEZMOI_SCREENSHOT });
  await page.close();
  for (const k of SUMMARY_TEXT_BUTTONS) {
    const keys = [...Array(k).fill("Tab"), "Enter"];
    const p = await open(SITE(), "index.html");
    await p.waitForSelector('#screen[data-ready="1"]');
    await press(p, keys);
    await expectScreen(p, readerScreen(DEMO(), ["CtrlHome", ...keys]), `button ${k + 1} of the summary`);
    await p.close();
  }
});

test("Down, PgDn and End move the window and the counter as in the reader", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  const keys = ["Tab", "Tab", "Tab", "Tab", "Enter"];
  await press(page, keys);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...keys]), "the long chapter");
  const pressed = [];
  for (const step of [["Down"], ["PgDn"], ["End"], ["PgUp", "Up"], ["Home"]]) {
    await press(page, step);
    pressed.push(...step);
    await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...keys, ...pressed]), pressed.join(", "));
  }
  // Sideways in the wide chapter, as the reader scrolls it.
  await press(page, ["CtrlHome"]);
  const wide = ["Tab", "Tab", "Tab", "Tab", "Tab", "Enter"];
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome"]), "the summary again");
  await press(page, wide);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...wide]), "the wide chapter");
  await press(page, ["Right", "Right", "Right", "Left"]);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...wide, "Right", "Right", "Right", "Left"]),
                     "the wide chapter moved sideways");
  await page.close();
});

test("Tab and Enter follow a button and Esc comes back; a pop-up opens and closes", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  const there = ["Tab", "Enter"];
  await press(page, there);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...there]), "the buttons chapter");
  await press(page, ["Esc"]);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...there, "Esc"]), "back on the summary");
  const note = ["Tab", "Tab", "Enter"];  // from the button Esc came back to
  await press(page, note);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...there, "Esc", ...note]), "the note over the summary");
  // Alt-F1 over the pop-up, and back, as the reader draws them.
  for (const k of [1, 2]) {
    await press(page, ["AltF1"]);
    await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...there, "Esc", ...note, ...Array(k).fill("AltF1")]),
                       `the note after Alt-F1 ${k} time(s)`);
  }
  await press(page, ["Esc"]);
  const closed = ["CtrlHome", ...there, "Esc", ...note, "AltF1", "AltF1", "Esc"];
  await expectScreen(page, readerScreen(DEMO(), closed), "the note closed");
  // A one-letter chapter opens by its key, here a pop-up too.
  await press(page, ["?"]);
  await expectScreen(page, readerScreen(DEMO(), [...closed, "?"]), "the chapter named ?");
  await page.close();
});

test("Ctrl-PgUp lists the chapters this tab came from, and Enter goes back to one", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  const pressed = ["CtrlHome"];
  for (const step of [["Tab", "Enter"], ["Tab", "Enter"], ["CtrlPgUp"], ["Down"], ["Enter"],
                      ["CtrlPgUp"], ["Esc"]]) {
    await press(page, step);
    pressed.push(...step);
    await expectScreen(page, readerScreen(DEMO(), pressed), pressed.join(", "));
  }
  await page.close();
});

test("the keyword index moves, finds typed letters and opens its entry as the reader's list", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  const pressed = ["CtrlHome"];
  for (const step of [["CtrlPgDn"], ["End"], ["Home", "Down", "Down"], ["c", "o"], ["Backspace"],
                      ["Enter"]]) {
    await press(page, step);
    pressed.push(...step);
    await expectScreen(page, readerScreen(DEMO(), pressed), pressed.join(", "));
  }
  await page.close();
});

test("Alt-F1 shows the page in black and white, its buttons and its scrolling too, and back", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  const pressed = [];
  for (const step of [["Tab", "Enter"], ["AltF1"], ["Tab"], ["PgDn"], ["AltF1"]]) {
    await press(page, step);
    pressed.push(...step);
    await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", ...pressed]), pressed.join(", "));
  }
  await page.close();
  // A chapter over a background chapter, opened in black and white, then
  // Alt-F1 there.
  const over = await open(SITE(), "index.html");
  await over.waitForSelector('#screen[data-ready="1"]');
  const keys = ["AltF1", ...Array(6).fill("Tab"), "Enter"];
  await press(over, keys);
  await expectScreen(over, readerScreen(DEMO(), ["CtrlHome", ...keys]), "the background chapter's page");
  await press(over, ["AltF1"]);
  await expectScreen(over, readerScreen(DEMO(), ["CtrlHome", ...keys, "AltF1"]), "its page in colour");
  await over.close();
});

test("the search finds a word in another chapter and opens it there, marked", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  await page.keyboard.press("/");
  assert.ok(await page.evaluate(() => document.activeElement && document.activeElement.type === "search"),
            "the search box has the focus");
  await page.keyboard.type("TABULATION");
  await page.keyboard.press("Enter");
  await page.waitForSelector(".results a");
  await page.keyboard.press("Enter");
  await page.waitForURL(/couleurs/);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", "CtrlF", "TABULATION", "Enter", "Enter"]),
                     "the match in its chapter");
  await page.close();
});

test("the key bar's help entry opens the help page, Alt-I its information box", async () => {
  const page = await open(SITE(), "index.html");
  await page.waitForSelector('#screen[data-ready="1"]');
  const box = await page.locator("#screen").boundingBox();
  await page.mouse.click(box.x + box.width * (76.5 / 80), box.y + box.height * (24.5 / 25));
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", "F1"]), "the help");
  // Alt-I: the chapter's information box over it, which a key closes.
  await press(page, ["AltI"]);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", "F1", "AltI"]), "the help's information box");
  await press(page, ["x"]);
  await expectScreen(page, readerScreen(DEMO(), ["CtrlHome", "F1"]), "the help again");
  await page.close();
});

test("the fixture: its text is shown as written, its names are pages of their own", async () => {
  const site = env.LISEZMOI_FIXTURE_SITE;
  const page = await open(site, "index.html");
  await expectScreen(page, readerScreen(env.LISEZMOI_FIXTURE, []), "the fixture's summary");
  assert.notStrictEqual(await page.title(), "pris", "the chapter's text ran as a script");
  assert.strictEqual(await page.title(), "Sommaire");
  const text = await page.locator("#screen").innerText();
  assert.match(text, /<script>document\.title="pris"<\/script> & "guillemets" 'apostrophes'/);
  // Two names that differ only by case, and an alias of the first.
  const hrefs = await page.locator("#screen a").evaluateAll((as) => as.map((a) => a.getAttribute("href")));
  assert.strictEqual(hrefs.length, 3, `links ${hrefs}`);
  assert.notStrictEqual(hrefs[0], hrefs[1]);
  assert.strictEqual(hrefs[2], hrefs[0], "the alias leads to the page of the chapter it names");
  const titles = ["ÉTÉ", "été", "ÉTÉ"];  // the page's title in UTF-8, as the name shows
  for (const k of [0, 1, 2]) {
    const p = await open(site, "index.html");
    await p.waitForSelector('#screen[data-ready="1"]');
    const keys = [...Array(k).fill("Tab"), "Enter"];
    await press(p, keys);
    await expectScreen(p, readerScreen(env.LISEZMOI_FIXTURE, keys), `the fixture's button ${k + 1}`);
    assert.strictEqual(await p.title(), titles[k]);
    await p.close();
  }
  await page.close();
});

test("every page of the demo opens, a picture as a PNG at the screen's 4:3", async () => {
  const fs = require("node:fs");
  const pages = fs.readdirSync(SITE()).filter((f) => f.endsWith(".html"));
  assert.ok(pages.length > 20, `${pages.length} pages`);
  for (const file of pages) {
    const page = await open(SITE(), file);
    const picture = await page.$("#picture");
    if (picture) {
      const size = await picture.evaluate((img) => [img.naturalWidth, img.naturalHeight,
                                                    img.clientWidth / img.clientHeight]);
      assert.ok(size[0] >= 320 && size[1] >= 200, `${file}: a picture of ${size}`);
      assert.ok(Math.abs(size[2] - 4 / 3) < 0.02, `${file}: shown at ${size[2]}`);
    } else {
      await page.waitForSelector('#screen[data-ready="1"]');
      assert.strictEqual(await page.locator("#screen .row").count(), 25, file);
    }
    await page.close();
  }
});

test("a long chapter's whole text shows without JavaScript and prints with it", async () => {
  const last = "La dernière ligne <fin>.";
  const plain = await browser.newContext({ javaScriptEnabled: false });
  const page = await plain.newPage();
  await page.goto(siteUrl(env.LISEZMOI_LONG_SITE, "index.html"));
  const text = await page.locator("body").innerText();
  assert.match(text, /\n {2}Ligne 1\n {2}Ligne 2\n/);
  assert.ok(text.includes("\n  Ligne 6000\n  " + last), "the last lines are in the page's text");
  await plain.close();
  // With scripts, the text is made only for printing, and shown then alone.
  const live = await open(env.LISEZMOI_LONG_SITE, "index.html");
  await live.waitForSelector('#screen[data-ready="1"]');
  assert.strictEqual(await live.locator("pre.text").count(), 0, "no line of the text in the live page");
  await live.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
  await live.emulateMedia({ media: "print" });
  assert.ok(await live.locator("#screen").isHidden());
  assert.ok((await live.locator("#print").innerText()).trimEnd().endsWith("  Ligne 6000\n  " + last));
  await live.close();
});

test("no page logged an error and no request left its site", () => {
  assert.deepStrictEqual(problems, []);
});
