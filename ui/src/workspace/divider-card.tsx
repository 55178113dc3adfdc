import { numberOr, type DividerLine, type LabelSettings } from "../settings";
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
  divider: DividerLine;
  update: (fields: Partial<LabelSettings>) => void;
}

export function DividerCard({ divider, update }: DividerCardProps) {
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
      </div>
    </div>
  );
}
