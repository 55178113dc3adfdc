// Where the machine has no GPU the program draws without GL; with one it keeps the GPU path. What
// is printed comes from the preview's pixels, so they must not depend on the way of drawing.
import { expect, it } from "vitest";

import { startLindra } from "./rig/lindra";

/** The label canvas's RGBA bytes as a digest, and how many of its pixels are dark. */
const CANVAS_DIGEST = `
  const canvas = document.querySelector("canvas.label-canvas");
  if (!canvas || canvas.width === 0) return null;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let hash = 0x811c9dc5;
  let dark = 0;
  for (let i = 0; i < data.length; i += 1) hash = Math.imul(hash ^ data[i], 0x01000193) >>> 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] < 128) dark += 1;
  return { width: canvas.width, height: canvas.height, hash, dark };`;

interface Digest {
  width: number;
  height: number;
  hash: number;
  dark: number;
}

async function drawnCanvas(graphics: string): Promise<Digest> {
  const lindra = await startLindra(undefined, [`--graphics=${graphics}`]);
  try {
    // The start-up load may redraw the preview once more: wait until two looks agree.
    let last: Digest | null = null;
    const deadline = Date.now() + 15000;
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 300));
      const now = await lindra.session.execute<Digest | null>(CANVAS_DIGEST);
      if (now && now.dark > 0 && last && now.hash === last.hash) return now;
      if (Date.now() > deadline) throw new Error(`no settled preview with --graphics=${graphics}`);
      last = now;
    }
  } finally {
    await lindra.stop();
  }
}

it("draws the same label pixels with and without the GPU", async () => {
  const software = await drawnCanvas("software");
  const gpu = await drawnCanvas("gpu");
  expect([software.width, software.height]).toEqual([696, 300]);
  expect(software.dark).toBeGreaterThan(1000);
  expect(gpu).toEqual(software);
});
