import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { canvasHeightDots, canvasWidthDots, rasterFits, renderLabel } from "../render";
import { printedNote, printedSize, proportionsChange } from "../printer/print-band";
import type { MediaProfile } from "../printer/media";
import type { LabelSettings } from "../settings";
import { tooLargeText } from "../printer/print-limits";
import { previewDescription } from "./preview-description";
import { fittedToRoll } from "./fit-to-roll";
import { QrWarning } from "./qr-check/qr-warning";
import { canvasSizeText } from "./size-units";

interface PreviewColumnProps {
  settings: LabelSettings;
  displayedLabel: LabelSettings;
  mediaProfile: MediaProfile | undefined;
  count: number;
  clampedIndex: number;
  /** Applies the note's action (the design fitted to what its roll prints dot for dot). */
  update?: (fields: Partial<LabelSettings>) => void;
}

function StatCard({ caption, value, wraps }: { caption: string; value: string; wraps?: boolean }) {
  return (
    <div class={wraps ? "stat-card wraps" : "stat-card"}>
      <span class="stat-caption">{caption}</span>
      <strong class="stat-value" title={value}>
        {value}
      </strong>
    </div>
  );
}

export function PreviewColumn(props: PreviewColumnProps) {
  const { settings, displayedLabel, mediaProfile, count, clampedIndex, update } = props;
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [textCut, setTextCut] = useState(false);

  // Redrawn synchronously, before the browser paints, whenever the displayed label changes.
  useLayoutEffect(() => {
    setTextCut(renderLabel(canvasRef.current, displayedLabel).textCut);
  }, [displayedLabel]);

  const width = canvasWidthDots(settings);
  const height = canvasHeightDots(settings);
  const fits = rasterFits(displayedLabel);
  const printed = printedSize(settings);
  const reshaped = proportionsChange(printed);
  return (
    <div class="preview-column">
      <div class="stats-row">
        <StatCard caption="Media" value={mediaProfile ? mediaProfile.label : "Unknown"} wraps />
        <StatCard caption="Canvas" value={canvasSizeText(settings)} />
        <StatCard caption="Batch" value={count > 0 ? `${clampedIndex + 1} / ${count}` : "0 / 0"} />
      </div>
      <section class="preview-panel">
        <div class="preview-header">
          <div>
            <span class="eyebrow">Live preview</span>
            <h2>
              {width} x {height} dots
            </h2>
          </div>
          <span class="preview-printed" title={printedNote(printed)}>
            Prints at {printed.width} x {printed.height} dots
          </span>
        </div>
        <div
          class="preview-stage"
          // The box takes the printed label's proportions: what is seen is what prints.
          style={{ "--print-ratio": String(printed.width / printed.height) }}
        >
          <canvas
            ref={canvasRef}
            class={fits ? "label-canvas" : "label-canvas not-drawn"}
            role="img"
            aria-label={previewDescription(displayedLabel)}
          />
          {!fits && (
            <p class="preview-too-large" role="alert">
              {tooLargeText(displayedLabel)}
            </p>
          )}
          {fits && textCut && (
            <span
              class="preview-cut-mark"
              title="Some text did not fit on the label and is not printed"
            >
              Text cut
            </span>
          )}
        </div>
        {reshaped && (
          <div class="print-note" role="note">
            <span>{printedNote(printed)}</span>
            {update && (
              <button type="button" onClick={() => update(fittedToRoll(settings, displayedLabel))}>
                Use printable area
              </button>
            )}
          </div>
        )}
        <QrWarning canvasRef={canvasRef} label={displayedLabel} />
      </section>
    </div>
  );
}
