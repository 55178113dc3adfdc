// Temporary QR encoder: wraps lean-qr at level M with UTF-8 bytes and no ECI or Kanji,
// until the project's own encoder replaces it behind the same signature.
import { correction, generate, mode, type ModeFactory } from "lean-qr";

export interface QrSymbol {
  /** Modules per side: 17 + 4 × version. */
  size: number;
  version: number;
  mask: number;
  /** size × size flags, row-major from the top-left, 1 = dark. */
  modules: Uint8Array;
}

const utf8 = new TextEncoder();

const utf8Bytes: ModeFactory = Object.assign((value: string) => mode.bytes(utf8.encode(value)), {
  test: () => true,
  est: (value: string) => utf8.encode(value).length * 8,
});

export function encodeQrCode(text: string): QrSymbol | null {
  try {
    const code = generate(text, {
      minCorrectionLevel: correction.M,
      maxCorrectionLevel: correction.M,
      modes: [mode.numeric, mode.alphaNumeric, utf8Bytes],
    });
    const size = code.size;
    const modules = new Uint8Array(size * size);
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) modules[y * size + x] = code.get(x, y) ? 1 : 0;
    }
    return { size, version: (size - 17) / 4, mask: -1, modules };
  } catch {
    return null;
  }
}
