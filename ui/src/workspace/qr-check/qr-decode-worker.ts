// The decoder worker: jsQR runs here, off the page's thread. The build carries this worker inside
// the page's script as text, so jsQR is neither parsed nor run while the window starts.
import { decodeQrPixels } from "./qr-decode";

export interface DecodeRequest {
  id: number;
  pixels: Uint8ClampedArray;
  side: number;
}

export type DecodeAnswer = { id: number; text: string | null } | { id: number; error: string };

self.onmessage = ({ data }: MessageEvent<DecodeRequest>) => {
  let answer: DecodeAnswer;
  try {
    answer = { id: data.id, text: decodeQrPixels(data.pixels, data.side) };
  } catch (error) {
    answer = { id: data.id, error: String(error) };
  }
  self.postMessage(answer);
};
