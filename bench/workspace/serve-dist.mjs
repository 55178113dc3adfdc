// Serves the built interface (ui/dist) on a loopback port for the workspace benchmarks, and opens
// it in Debian's Chromium with a stand-in host bridge and a clock on the label's redraw.
import { existsSync } from "node:fs";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { once } from "node:events";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";

/** @type {Record<string, string>} */
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

/** @param {string} distDir */
export async function serveDist(distDir) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname));
    const file = join(distDir, path === "/" ? "index.html" : path);
    if (!file.startsWith(distDir)) return response.writeHead(403).end();
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "content-type": TYPES[extname(file)] ?? "application/octet-stream",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const address = server.address();
  if (!address || typeof address === "string") throw new Error("not listening on a TCP port");
  return { url: `http://127.0.0.1:${address.port}/`, close: () => server.close() };
}

// Runs in the page before its scripts: a host bridge that stores nothing, and the time the label's
// last redraw ended in window.labelDrawnAt (the frame is the last layer of every label, so its
// stroke ends the redraw).
function standInHost() {
  window.hostBridge = {
    invoke: (command) => Promise.resolve(command === "load_config" ? null : "ok"),
  };
  window.labelDrawnAt = 0;
  const stroke = CanvasRenderingContext2D.prototype.stroke;
  /** @this {CanvasRenderingContext2D} @param {[] | [Path2D]} args */
  function timedStroke(...args) {
    Reflect.apply(stroke, this, args);
    if (this.canvas.classList.contains("label-canvas")) window.labelDrawnAt = performance.now();
  }
  CanvasRenderingContext2D.prototype.stroke = timedStroke;
}

/**
 * The built interface served on loopback and Debian's Chromium started, for a benchmark that
 * drives the page; exits with a hint when ui/dist has not been built. `openWorkspace` opens the
 * workspace at its window's size with the stand-in host and the benchmark's own `instrument`
 * run before the page's scripts, and returns once the label is drawn.
 */
export async function startPageBench() {
  const { chromium } = await import("playwright");
  const dist = fileURLToPath(new URL("../../ui/dist", import.meta.url));
  if (!existsSync(join(dist, "index.html"))) {
    console.error("ui/dist is missing: run `npm run build -w ui` first.");
    process.exit(1);
  }
  const server = await serveDist(dist);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
  return {
    /** @param {() => void} instrument */
    openWorkspace: async (instrument) => {
      const page = await browser.newPage({ viewport: { width: 1220, height: 780 } });
      await page.addInitScript({ content: `(${standInHost})();\n(${instrument})();` });
      await page.goto(server.url);
      await page.waitForSelector("canvas.label-canvas");
      return page;
    },
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}
