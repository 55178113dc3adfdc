// A browser-test command that reads QR codes with zbarimg (Debian's zbar-tools), a decoder
// independent of both our encoder and jsQR. It runs on the test server, beside the browser.
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { BrowserCommand } from "vitest/node";

/** Decodes a binary PGM image (base64) and gives every symbol's text, one per line ("" for none). */
export const scanQrWithZbar: BrowserCommand<[pgmBase64: string]> = async (_context, pgmBase64) => {
  const dir = await mkdtemp(join(tmpdir(), "lindra-zbar-"));
  try {
    const image = join(dir, "label.pgm");
    await writeFile(image, Buffer.from(pgmBase64, "base64"));
    return await new Promise<string>((resolve, reject) => {
      execFile("zbarimg", ["--quiet", "--raw", image], (error, stdout, stderr) => {
        // zbarimg exits with 4 when it finds no symbol.
        if (error && error.code !== 4)
          reject(new Error(`zbarimg failed: ${stderr || error.message}`));
        else resolve(stdout.trim());
      });
    });
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
};
