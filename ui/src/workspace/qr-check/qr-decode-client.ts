// The page's side of the decoder worker, started at the first decoding.
import DecoderWorker from "./qr-decode-worker?worker&inline";
import type { DecodeAnswer, DecodeRequest } from "./qr-decode-worker";
import type { QrDecoder } from "./qr-decode";

interface Pending {
  resolve: (text: string | null) => void;
  reject: (error: Error) => void;
}

let worker: Worker | undefined;
let nextId = 0;
const pending = new Map<number, Pending>();

function failAll(error: Error) {
  for (const waiting of pending.values()) waiting.reject(error);
  pending.clear();
  worker?.terminate();
  worker = undefined;
}

function startWorker(): Worker {
  const started = new DecoderWorker();
  started.onmessage = ({ data }: MessageEvent<DecodeAnswer>) => {
    const waiting = pending.get(data.id);
    if (!waiting) return;
    pending.delete(data.id);
    if ("error" in data) waiting.reject(new Error(`QR decoding failed: ${data.error}`));
    else waiting.resolve(data.text);
  };
  // A worker that cannot start or dies fails what it was asked; the next decoding starts another.
  started.onerror = (event) => {
    event.preventDefault();
    failAll(new Error(`QR decoder stopped: ${event.message || "the worker could not run"}`));
  };
  return started;
}

/** Decodes in the worker, which gets a copy of the pixels. */
export const decodeInWorker: QrDecoder = (pixels, side) =>
  new Promise((resolve, reject) => {
    try {
      worker ??= startWorker();
      const id = nextId++;
      pending.set(id, { resolve, reject });
      const request: DecodeRequest = { id, pixels, side };
      worker.postMessage(request);
    } catch (error) {
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
