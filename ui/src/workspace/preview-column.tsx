import { useLayoutEffect, useRef } from "preact/hooks";
import { canvasHeightDots, canvasWidthDots, renderLabel } from "../render";
import { numberOr, type LabelSettings, type MediaProfile } from "../settings";
import { QrWarning } from "./qr-check/qr-warning";

interface PreviewColumnProps {
  settings: LabelSettings;
  displayedLabel: LabelSettings;
  mediaProfile: MediaProfile | undefined;
  count: number;
  clampedIndex: number;
}

function inches(value: unknown): string {
  const n = numberOr(value, NaN);
  return Number.isFinite(n) ? n.toFixed(2) : String(value);
}

function StatCard({ caption, value }: { caption: string; value: string }) {
  return (
    <div class="stat-card">
      <span class="stat-caption">{caption}</span>
      <strong class="stat-value" title={value}>
        {value}
      </strong>
    </div>
  );
}

export function PreviewColumn(props: PreviewColumnProps) {
  const { settings, displayedLabel, mediaProfile, count, clampedIndex } = props;
  const canvasRef = useRef<HTMLCanvasElement>(null);

  // Redrawn synchronously, before the browser paints, whenever the displayed label changes.
  useLayoutEffect(() => {
    renderLabel(canvasRef.current, displayedLabel);
  }, [displayedLabel]);

  const width = canvasWidthDots(settings);
  const height = canvasHeightDots(settings);
  return (
    <div class="preview-column">
      <div class="stats-row">
        <StatCard caption="Media" value={mediaProfile ? mediaProfile.label : "Unknown"} />
        <StatCard
          caption="Canvas"
          value={`${inches(settings.designWidthInches)} x ${inches(settings.designHeightInches)} in`}
        />
        <StatCard caption="Batch" value={count > 0 ? `${clampedIndex + 1} / ${count}` : "0 / 0"} />
      </div>
      <section class="preview-panel">
        <div class="preview-header">
          <span class="eyebrow">Live preview</span>
          <h2>
            {width} x {height} dots
          </h2>
        </div>
        <div class="preview-stage">
          <canvas ref={canvasRef} class="label-canvas" />
        </div>
        <QrWarning canvasRef={canvasRef} label={displayedLabel} />
      </section>
    </div>
  );
}
