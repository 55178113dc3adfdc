// Serves the built interface (ui/dist) on a loopback port for the workspace benchmarks.
import { existsSync } from "node:fs";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

export async function serveDist(distDir) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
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
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

/**
 * The built interface served on loopback and Debian's Chromium started, for a benchmark that
 * drives the page; exits with a hint when ui/dist has not been built.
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
    server,
    browser,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}
