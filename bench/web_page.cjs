// Times a long chapter's page in headless Chromium (see bench/web_page).
"use strict";
const path = require("node:path");
const { chromium } = require(path.resolve(process.env.LISEZMOI_NODE_MODULES, "playwright-core"));

async function timed(page, what, act) {
  const start = Date.now();
  await act();
  await page.waitForSelector('#screen[data-ready="1"]');
  await page.waitForFunction(() => document.getElementById("screen").dataset.ready === "1");
  const files = await page.evaluate(() => document.querySelectorAll('script[src$=".data.js"]').length);
  const rows = await page.evaluate(() => document.querySelectorAll("#screen .row").length);
  const top = await page.evaluate(() => document.querySelectorAll("#screen .row")[2].textContent);
  console.log(`${what.padEnd(18)} ${String(Date.now() - start).padStart(6)} ms  ` +
              `${String(files).padStart(3)} data files, ${rows} rows: ${top.trim().slice(0, 40)}`);
}

(async () => {
  const site = path.resolve(process.argv[2]);
  const browser = await chromium.launch({
    executablePath: process.env.LISEZMOI_CHROMIUM,
    args: process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
  const page = await browser.newPage({ viewport: { width: 720, height: 400 } });
  // Timed until the screen is drawn and takes keys, not until the whole
  // file (with its text for a browser without scripts) is read.
  await timed(page, "opening the page",
              () => page.goto("file://" + site + "/index.html", { waitUntil: "commit" }));
  await timed(page, "End", async () => {
    await page.evaluate(() => { document.getElementById("screen").dataset.ready = ""; });
    await page.keyboard.press("End");
  });
  await timed(page, "PgUp 20 times", async () => {
    await page.evaluate(() => { document.getElementById("screen").dataset.ready = ""; });
    for (let k = 0; k < 20; k++) await page.keyboard.press("PageUp");
  });
  await browser.close();
})();
