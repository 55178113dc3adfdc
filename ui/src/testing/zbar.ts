// Browser side of the zbarimg command: reads QR codes in label pixels with an independent decoder.
import { commands } from "vitest/browser";

declare module "vitest/browser" {
  interface BrowserCommands {
    scanQrWithZbar: (pgmBase64: string) => Promise<string>;
  }
}

export interface GreyImage {
  width: number;
  height: number;
  /** One byte a pixel, 0 black to 255 white, rows from the top. */
  grey: Uint8Array;
}

/** RGBA pixels as grey levels (the label is only black, grey and white, so red serves). */
export function greyOf(width: number, height: number, rgba: Uint8ClampedArray): GreyImage {
  const grey = new Uint8Array(width * height);
  for (let i = 0; i < grey.length; i++) grey[i] = rgba[i * 4];
  return { width, height, grey };
}

/**
 * The texts zbarimg reads in the image, one per line; "" for none. A white margin around it
 * gives the symbol a quiet zone on the sides the label lacks.
 */
export async function scanWithZbar(image: GreyImage, margin = 60): Promise<string> {
  const width = image.width + 2 * margin;
  const height = image.height + 2 * margin;
  const header = new TextEncoder().encode(`P5\n${width} ${height}\n255\n`);
  const pgm = new Uint8Array(header.length + width * height).fill(255);
  pgm.set(header);
  for (let y = 0; y < image.height; y++) {
    const row = image.grey.subarray(y * image.width, (y + 1) * image.width);
    pgm.set(row, header.length + (y + margin) * width + margin);
  }
  let binary = "";
  for (let i = 0; i < pgm.length; i += 0x8000)
    binary += String.fromCharCode(...pgm.subarray(i, i + 0x8000));
  return commands.scanQrWithZbar(btoa(binary));
}
