import { printsRed } from "../printer/media";
import {
  elementInk,
  numberOr,
  type ColouredElement,
  type DividerLine,
  type Ink,
  type LabelSettings,
} from "../settings";
import { ColourChoice } from "./colour-choice";
import { NumberField, Toggle } from "./fields";
import { sizeRule, type NumberRule } from "./number-rules";
import { withDividerField } from "./state";

const FIELDS: readonly {
  label: string;
  field: "x" | "y" | "width" | "thickness";
  rule?: NumberRule;
}[] = [
  { label: "Line X", field: "x" },
  { label: "Line Y", field: "y" },
  { label: "Line width", field: "width", rule: sizeRule("The line width") },
  { label: "Thickness", field: "thickness", rule: sizeRule("The thickness") },
];

interface DividerCardProps {
  settings: LabelSettings;
  update: (fields: Partial<LabelSettings>) => void;
  setInk: (element: ColouredElement, ink: Ink) => void;
}

/** The divider's fields, and the colours of the divider and of the frame. */
export function DividerCard({ settings, update, setInk }: DividerCardProps) {
  const divider: DividerLine = settings.dividerLine;
  const rollPrintsRed = printsRed(settings.media);
  return (
    <div class="divider-card">
      <Toggle
        label="Print divider line"
        checked={divider.enabled}
        onToggle={(enabled) =>
          update({ dividerLine: withDividerField(divider, "enabled", enabled) })
        }
      />
      <div class="form-grid compact">
        {FIELDS.map(({ label, field, rule }) => (
          <NumberField
            key={field}
            label={label}
            value={divider[field]}
            // Text that is not a number keeps the value the field held before.
            fallback={numberOr(divider[field], 0)}
            min={0}
            unit="dots"
            rule={rule}
            onNumber={(value) => update({ dividerLine: withDividerField(divider, field, value) })}
          />
        ))}
        <ColourChoice
          label="Line colour"
          ink={elementInk(settings, "dividerLine")}
          rollPrintsRed={rollPrintsRed}
          onInk={(ink) => setInk("dividerLine", ink)}
        />
        <ColourChoice
          label="Frame colour"
          ink={elementInk(settings, "frame")}
          rollPrintsRed={rollPrintsRed}
          onInk={(ink) => setInk("frame", ink)}
        />
      </div>
    </div>
  );
}
