// Reads a QR code back from pixels with jsQR. Used inside the decoder worker (and by tests).
import jsQR from "jsqr";

/** What the square of pixels decodes to, or null when no code reads. */
export type QrDecoder = (pixels: Uint8ClampedArray, side: number) => Promise<string | null>;

/** Decodes a square of RGBA pixels, `side` × `side`, dark modules on a light ground. */
export function decodeQrPixels(pixels: Uint8ClampedArray, side: number): string | null {
  return jsQR(pixels, side, side, { inversionAttempts: "dontInvert" })?.data ?? null;
}

/** jsQR on the calling thread. */
export const decodeHere: QrDecoder = (pixels, side) =>
  Promise.resolve(decodeQrPixels(pixels, side));
