// Serves the benchmark page with Vite, opens it in Debian's Chromium and prints the medians.
// Usage: node bench/render/run.mjs [--png out.png [--worst]]   (from the repository root)
// --png saves the default label (or, with --worst, the worst case) as drawn.
import { writeFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright";
import { createServer } from "vite";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "../..");
const pngArg = process.argv.indexOf("--png");

const server = await createServer({
  configFile: false,
  root: here,
  logLevel: "error",
  server: {
    host: "127.0.0.1",
    port: 0,
    fs: { allow: [repo] },
    // Cross-origin isolation gives performance.now() its fine resolution.
    headers: {
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
    },
  },
});
await server.listen();
const address = server.httpServer?.address();
if (!address || typeof address === "string") throw new Error("Vite is not listening on a TCP port");
const { port } = address;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--font-render-hinting=none"],
});
try {
  const page = await browser.newPage();
  await page.goto(
    `http://127.0.0.1:${port}/index.html${process.argv.includes("--worst") ? "?worst" : ""}`,
    { timeout: 120_000 },
  );
  const handle = await page.waitForFunction(() => window.benchResults, null, { timeout: 120_000 });
  const results = await handle.jsonValue();
  if (!results) throw new Error("the page left no figures"); // waitForFunction waits for them
  const { figures, png, differences } = results;
  for (const f of figures) {
    console.log(
      `${f.name.padEnd(36)} median ${f.medianMs.toFixed(3)} ms   p90 ${f.p90Ms.toFixed(3)} ms   (${f.runs} runs)`,
    );
  }
  for (const line of differences) console.log(line);
  if (pngArg > 0) writeFileSync(process.argv[pngArg + 1], Buffer.from(png.split(",")[1], "base64"));
} finally {
  await browser.close();
  await server.close();
}
