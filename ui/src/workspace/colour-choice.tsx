// The two-choice colour control of a label element: black or red.
import { useId } from "preact/hooks";
import { PRINTER_RED } from "../printer/printed-dots";
import type { Ink } from "../settings";

const INKS: readonly { ink: Ink; label: string; swatch: string }[] = [
  { ink: "black", label: "Black", swatch: "#000000" },
  { ink: "red", label: "Red", swatch: PRINTER_RED },
];

interface ColourChoiceProps {
  label: string;
  ink: Ink;
  /** Whether the installed roll prints red; on other rolls the control says red prints black. */
  rollPrintsRed: boolean;
  onInk: (ink: Ink) => void;
}

export function ColourChoice({ label, ink, rollPrintsRed, onInk }: ColourChoiceProps) {
  const name = useId();
  return (
    <div class="field colour-choice" role="radiogroup" aria-label={label}>
      <span>{label}</span>
      <div class="colour-options">
        {INKS.map((option) => (
          <label key={option.ink} class={`colour-option ${option.ink}`}>
            <input
              type="radio"
              name={name}
              value={option.ink}
              checked={ink === option.ink}
              onChange={() => onInk(option.ink)}
            />
            <i aria-hidden="true" style={{ background: option.swatch }} />
            {option.label}
          </label>
        ))}
      </div>
      {!rollPrintsRed && <small class="colour-note">prints black on this roll</small>}
    </div>
  );
}
