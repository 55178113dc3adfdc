// The three actions of the action row: connection test, printing the displayed label, printing
// the whole batch. They talk to the host only through the commands they are given.
import { canvasHeightDots, canvasWidthDots, renderLabel } from "../render";
import { batchLabels, prepareLabel, type LabelSettings } from "../settings";
import { afterNextPaint } from "./after-paint";
import { errorText } from "../error-text";
import type { Host, PrintResult } from "../host";
import { printFits, tooLargeText } from "../printer/print-limits";
import { PrinterRefusal, statusSummary, type StatusReader } from "./printer-status";
import { withBatchPair } from "./state";

/** The host commands the actions call. */
export type PrinterHost = Pick<Host, "testConnection" | "printLabel">;

export interface ActionContext {
  host: PrinterHost;
  setStatus: (text: string) => void;
  setBusy: (busy: boolean) => void;
  /** Reads the printer's status around each print and for the connection test; none: not read. */
  status?: StatusReader;
  /** Offers the media that print on the loaded roll after a print it refused ("Use the loaded roll"). */
  offerMedia?: (media: readonly string[]) => void;
  /**
   * Waits until the status just set is on screen (by default the next painted frame, at most
   * 20 ms); a large label holds the page while it is drawn, and its status must show first.
   */
  afterPaint?: () => Promise<void>;
}

/**
 * Labels larger than this (in dots; the default label has 216,000) take long enough to draw and
 * encode that their status is painted first. Smaller ones are drawn in a few milliseconds, and
 * waiting for a frame would only delay the print: their status paints while the host sends.
 */
const PAINT_FIRST_DOTS = 1_000_000;

function paintsFirst(label: LabelSettings) {
  return canvasWidthDots(label) * canvasHeightDots(label) > PAINT_FIRST_DOTS;
}

export const NO_BATCH_TEXT = "No batch loaded. Paste rows in the Batch tab before printing all.";

function createRaster(width: number, height: number): HTMLCanvasElement | OffscreenCanvas {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

/** The printer's address as the host forms it, for the status line. */
export function printerAddress(settings: LabelSettings): string {
  return `${settings.printerIp}:${settings.printerPort}`;
}

/**
 * Draws a prepared label into a raster of its own and sends it with `print_label`; `onSending` is
 * told once the drawing is done and the host has the label. The pixels go to the bridge as the
 * typed array itself; the bridge writes it as a JSON list of integers. A label the host would
 * refuse is refused here, before any drawing.
 */
export async function sendLabel(
  host: PrinterHost,
  prepared: LabelSettings,
  onSending?: () => void,
  status?: StatusReader,
): Promise<PrintResult> {
  if (!printFits(prepared)) throw new Error(tooLargeText(prepared));
  // Asked before drawing, so that the printer answers while the label is drawn.
  const before = status?.read(prepared);
  const [width, height] = [canvasWidthDots(prepared), canvasHeightDots(prepared)];
  const raster = createRaster(width, height);
  renderLabel(raster, prepared);
  const context = raster.getContext("2d", { willReadFrequently: true }) as
    CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!context) throw new Error("Could not read back the label image.");
  const pixels = context.getImageData(0, 0, width, height).data;
  if (before) await status?.checkBefore(prepared, before);
  const answer = host.printLabel({ config: prepared, imageData: pixels, width, height });
  onSending?.();
  const result = await answer;
  await status?.checkAfter(prepared);
  return result;
}

/** Runs one action: busy from start to end, a failure shown after the action's own prefix. */
async function runAction(
  context: ActionContext,
  failedPrefix: string,
  action: () => Promise<void>,
) {
  const { setStatus, setBusy } = context;
  setBusy(true);
  try {
    await action();
  } catch (error) {
    setStatus(`${failedPrefix}${errorText(error)}`);
  } finally {
    setBusy(false);
  }
}

export async function testConnection(context: ActionContext, settings: LabelSettings) {
  const { host, setStatus } = context;
  await runAction(context, "Connection failed: ", async () => {
    setStatus(`Testing ${printerAddress(settings)}...`);
    const ok = String(await host.testConnection(settings.printerIp, Number(settings.printerPort)));
    if (!context.status) {
      setStatus(ok);
      return;
    }
    // A connection test asks again even where no status came before.
    context.status.forget(settings);
    const answer = await context.status.read(settings);
    if (!answer) setStatus(ok);
    else if (answer.available) setStatus(`${ok}. ${statusSummary(answer)}.`);
    else setStatus(`${ok} (printer status unavailable: ${answer.why})`);
  });
}

/** What a print the printer refused or failed says, with the loaded roll offered where it helps. */
function refusalText(context: ActionContext, refusal: PrinterRefusal, sent: boolean): string {
  context.offerMedia?.(refusal.loadedMedia);
  return sent ? `Print data sent, but ${refusal.reason}.` : `Not printed: ${refusal.reason}.`;
}

/** Prints the label shown in the preview: `displayed` is already prepared. */
export async function printDisplayed(context: ActionContext, displayed: LabelSettings) {
  const { host, setStatus, afterPaint = afterNextPaint } = context;
  context.offerMedia?.([]);
  await runAction(context, "Print failed: ", async () => {
    setStatus("Rendering label for print...");
    if (paintsFirst(displayed)) await afterPaint();
    let sent = false;
    try {
      const result = await sendLabel(
        host,
        displayed,
        () => {
          sent = true;
          setStatus(`Sending to ${printerAddress(displayed)}...`);
        },
        context.status,
      );
      setStatus(result.message);
    } catch (error) {
      if (!(error instanceof PrinterRefusal)) throw error;
      setStatus(refusalText(context, error, sent));
    }
  });
}

/** Lets the user stop a running batch after the label in flight, and tells which one that is. */
export interface BatchControl {
  cancelled: boolean;
  /** The label (from 1) being drawn or sent; 0 before the first. */
  current: number;
}

export interface BatchOptions {
  /** The label (from 1) the run starts with: a resumed batch skips those already sent. */
  from?: number;
  control?: BatchControl;
}

/**
 * How a batch run ended: `resumeFrom` is the first label not sent when it stopped before its end
 * (a failure or a cancel), and undefined when it completed or never started.
 */
export interface BatchOutcome {
  resumeFrom?: number;
}

/**
 * Prints the batch pairs from `from` on, in row order, one after the other, stopping at the first
 * failure or once cancelled (after the label in flight).
 */
export async function printAllLoaded(
  context: ActionContext,
  settings: LabelSettings,
  options: BatchOptions = {},
): Promise<BatchOutcome> {
  const { host, setStatus, setBusy, afterPaint = afterNextPaint } = context;
  // Everything below works on this moment's settings; later edits touch only later actions.
  const snapshot = settings;
  const labels = batchLabels(snapshot.batchTopRows, snapshot.batchBottomRows);
  if (labels.length === 0) {
    setStatus(NO_BATCH_TEXT);
    return {};
  }
  const count = labels.length;
  const from = Math.min(Math.max(1, Math.floor(options.from ?? 1)), count);
  const control = options.control ?? { cancelled: false, current: 0 };
  context.offerMedia?.([]);
  setBusy(true);
  try {
    for (let number = from; number <= count; number += 1) {
      if (control.cancelled) {
        setStatus(`Batch cancelled after ${number - 1} of ${count} labels.`);
        return { resumeFrom: number };
      }
      setStatus(`Printing ${number} of ${count}...`);
      control.current = number;
      try {
        const label = prepareLabel(withBatchPair(snapshot, labels[number - 1]));
        // Only the first count may wait for a frame: each later one is drawn while the page still
        // shows the one before, and shows while the host sends.
        if (number === from && paintsFirst(label)) await afterPaint();
        await sendLabel(host, label, undefined, context.status);
      } catch (error) {
        if (error instanceof PrinterRefusal) context.offerMedia?.(error.loadedMedia);
        setStatus(
          `Batch print failed at label ${number} of ${count} (${number - 1} sent): ${errorText(error)}`,
        );
        return { resumeFrom: number };
      }
    }
    setStatus(
      from === 1
        ? `Batch complete: sent ${count} labels.`
        : `Batch complete: sent labels ${from} to ${count}.`,
    );
    return {};
  } finally {
    setBusy(false);
  }
}
