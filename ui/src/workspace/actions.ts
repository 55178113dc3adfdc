// The three actions of the action row: connection test, printing the displayed label, printing
// the whole batch. They talk to the host only through the injected `invoke`.
import { canvasHeightDots, canvasWidthDots, rasterFits, renderLabel } from "../render";
import { batchLabels, prepareLabel, type LabelSettings } from "../settings";
import { afterNextPaint } from "./after-paint";
import { errorText } from "../error-text";
import { withBatchPair } from "./state";

export type Invoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

export interface ActionContext {
  invoke: Invoke;
  setStatus: (text: string) => void;
  setBusy: (busy: boolean) => void;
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

interface PrintResult {
  target: string;
  bytes: number;
  message: string;
}

function createRaster(width: number, height: number): HTMLCanvasElement | OffscreenCanvas {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

/**
 * Draws a prepared label into a raster of its own and sends it with `print_label`. The pixels go
 * to the bridge as the typed array itself; the bridge writes it as a JSON list of integers.
 */
export async function sendLabel(invoke: Invoke, prepared: LabelSettings): Promise<PrintResult> {
  const [width, height] = [canvasWidthDots(prepared), canvasHeightDots(prepared)];
  if (!rasterFits(prepared))
    throw new Error(`The label is too large to draw: ${width} x ${height} dots.`);
  const raster = createRaster(width, height);
  renderLabel(raster, prepared);
  const context = raster.getContext("2d", { willReadFrequently: true }) as
    CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!context) throw new Error("Could not read back the label image.");
  const pixels = context.getImageData(0, 0, width, height).data;
  const request = { config: prepared, imageData: pixels, width, height };
  return (await invoke("print_label", { request })) as PrintResult;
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
  const { invoke, setStatus } = context;
  await runAction(context, "Connection failed: ", async () => {
    setStatus(`Testing ${settings.printerIp}:${settings.printerPort}...`);
    const ok = await invoke("test_connection", {
      ip: settings.printerIp,
      port: Number(settings.printerPort),
    });
    setStatus(String(ok));
  });
}

/** Prints the label shown in the preview: `displayed` is already prepared. */
export async function printDisplayed(context: ActionContext, displayed: LabelSettings) {
  const { invoke, setStatus, afterPaint = afterNextPaint } = context;
  await runAction(context, "Print failed: ", async () => {
    setStatus("Rendering label for print...");
    if (paintsFirst(displayed)) await afterPaint();
    const result = await sendLabel(invoke, displayed);
    setStatus(result.message);
  });
}

/** Prints every batch pair in row order, one after the other, stopping at the first failure. */
export async function printAllLoaded(context: ActionContext, settings: LabelSettings) {
  const { invoke, setStatus, afterPaint = afterNextPaint } = context;
  // Everything below works on this moment's settings; later edits touch only later actions.
  const snapshot = settings;
  const labels = batchLabels(snapshot.batchTopRows, snapshot.batchBottomRows);
  if (labels.length === 0) {
    setStatus(NO_BATCH_TEXT);
    return;
  }
  await runAction(context, "Batch print failed: ", async () => {
    const count = labels.length;
    for (let i = 0; i < count; i += 1) {
      setStatus(`Printing ${i + 1} of ${count}...`);
      const label = prepareLabel(withBatchPair(snapshot, labels[i]));
      // Only the first count may wait for a frame: each later one is drawn while the page still
      // shows the one before, and shows while the host sends.
      if (i === 0 && paintsFirst(label)) await afterPaint();
      await sendLabel(invoke, label);
    }
    setStatus(`Batch complete: sent ${count} labels.`);
  });
}
