// Form controls of the editor panels. Every control writes on each change, not on blur.
import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { numberOr, textOf } from "../settings";
import { NOT_A_NUMBER, notUsedNote, type NumberRule } from "./number-rules";
import { numberDisplayText, readNumberText } from "./number-text";

interface FieldProps {
  label: string;
  children: ComponentChildren;
  /** A short remark under the control, such as why a typed value is not used. */
  note?: string;
  /** The unit of the control's value, shown at the right of the caption ("mm", "dots (3.0 mm)"). */
  unit?: string;
  /** Extra classes of the field ("wide" takes both columns of its grid). */
  class?: string;
}

/** A caption above its control. */
export function Field({ label, children, note, unit, class: extra }: FieldProps) {
  const classes = ["field", note === undefined ? "" : "has-note", extra ?? ""].filter(Boolean);
  return (
    <label class={classes.join(" ")}>
      {unit === undefined ? (
        <span>{label}</span>
      ) : (
        <div class="field-caption">
          <span>{label}</span>
          <small class="field-unit">{unit}</small>
        </div>
      )}
      {children}
      {note !== undefined && (
        <small class="field-note" role="alert">
          {note}
        </small>
      )}
    </label>
  );
}

interface TextFieldProps {
  label: string;
  value: unknown;
  onText: (text: string) => void;
  /** Why a text cannot be used: it stays in the field, out of the settings, and the field says why. */
  rule?: (text: string) => string | undefined;
  /** Why the text will not work, shown under the field; the text is stored as typed all the same. */
  check?: (value: unknown) => string | undefined;
}

export function TextField({ label, value, onText, rule, check }: TextFieldProps) {
  // A refused text, while it is in the field.
  const [refused, setRefused] = useState<{ text: string; reason: string } | undefined>(undefined);
  const note = refused?.reason ?? check?.(value);
  return (
    <Field label={label} note={note}>
      <input
        type="text"
        value={refused ? refused.text : textOf(value)}
        aria-invalid={note !== undefined ? "true" : undefined}
        onInput={(event) => {
          const text = event.currentTarget.value;
          const reason = rule?.(text);
          setRefused(reason === undefined ? undefined : { text, reason });
          if (reason === undefined) onText(text);
        }}
      />
    </Field>
  );
}

interface NumberFieldProps {
  label: string;
  value: unknown;
  /** Where the arrow keys start when neither the text nor the stored value is a number. */
  fallback: number;
  onNumber: (value: number) => void;
  /** Numbers the field does not use: they stay out of the settings and the field says why. */
  rule?: NumberRule;
  min?: number;
  max?: number;
  step?: number;
  disabled?: boolean;
  unit?: string;
  /** Extra classes of the field ("wide" takes both columns of its grid). */
  class?: string;
  /** The text shown for a stored value; plain decimal digits when not given. */
  format?: (value: unknown) => string;
}

/** Stored and typed values that differ only by the rounding of a unit conversion are the same. */
function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  return (
    typeof a === "number" &&
    typeof b === "number" &&
    Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a))
  );
}

/** One arrow-key step from `value`, on the grid of `step` counted from `min`, kept in the hints. */
function stepped(value: number, direction: 1 | -1, step: number, min?: number, max?: number) {
  const base = min ?? 0;
  const steps = (value - base) / step;
  const onGrid = Math.abs(steps - Math.round(steps)) < 1e-9;
  const next = onGrid
    ? Math.round(steps) + direction
    : direction > 0
      ? Math.ceil(steps)
      : Math.floor(steps);
  // Rounded to the step's decimals so that 0.05 steps do not show as 1.1500000000000001.
  let result = Number((base + next * step).toFixed(12));
  if (min !== undefined && result < min) result = min;
  if (max !== undefined && result > max) result = max;
  return result;
}

/**
 * A number input that shows the stored value yet lets the user type through texts such as "1.",
 * or "2," on the way to a number. The control is a text input (a number input reports "2,5"
 * as bad input and hides the text), so the typed text is read here; the arrow keys step by the
 * hint. Text that is not a number, or a number the field's rule does not use, is marked under the
 * field and changes nothing: the settings go back to the value they held before this edit began
 * (never a number passed on the way, such as 7000 on the way to 70000), and the text stays for the
 * user to mend, on leaving the field too. The typed text also stays while it is what produced the
 * stored value; any other change of the stored value (a load) rewrites it.
 */
export function NumberField(props: NumberFieldProps) {
  const { label, value, fallback, onNumber, rule, min, max, step, disabled, unit } = props;
  const display = props.format ?? numberDisplayText;
  // The text for a stored value is rewritten when the value changes, not when the field's
  // formatting function is made anew.
  const displayRef = useRef(display);
  displayRef.current = display;
  const inputRef = useRef<HTMLInputElement>(null);
  // The stored value that the text in the input produced, while that text is still there.
  const typedValue = useRef<{ value: unknown } | null>(null);
  // The stored value when this edit began (its first key), until the field is left.
  const beforeEdit = useRef<{ value: unknown } | null>(null);
  // Why the typed text is not used, while it is in the input.
  const [typedReason, setTypedReason] = useState<string | undefined>(undefined);

  useLayoutEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    if (typedValue.current && sameValue(typedValue.current.value, value)) return;
    typedValue.current = null;
    beforeEdit.current = null;
    setTypedReason(undefined);
    input.value = displayRef.current(value);
  }, [value]);

  const take = (next: number) => {
    beforeEdit.current ??= { value };
    const reason = Number.isNaN(next) ? NOT_A_NUMBER : rule?.(next);
    setTypedReason(reason);
    const used = reason === undefined ? next : beforeEdit.current.value;
    typedValue.current = { value: used };
    // The value before the edit may be text from a hand-edited file: it goes back as it was.
    if (!Object.is(used, value)) onNumber(used as number);
  };

  const onInput = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    // Text set from outside, without the field in focus, is an edit of its own.
    if (document.activeElement !== input) beforeEdit.current = null;
    if (input.value.trim() === "") {
      // A cleared field shows 0 at once, selected so the next key replaces it.
      input.value = "0";
      input.select();
      take(0);
      return;
    }
    take(readNumberText(input.value, NaN));
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
    event.preventDefault();
    const input = event.currentTarget as HTMLInputElement;
    const typed = readNumberText(input.value, NaN);
    const current = Number.isNaN(typed) ? numberOr(value, fallback) : typed;
    const next = stepped(current, event.key === "ArrowUp" ? 1 : -1, step ?? 1, min, max);
    input.value = String(next);
    take(next);
  };

  const onBlur = (event: Event) => {
    beforeEdit.current = null;
    // Text that is not used stays in view with its reason; anything else shows the stored value.
    if (typedReason !== undefined) return;
    typedValue.current = null;
    (event.currentTarget as HTMLInputElement).value = display(value);
  };

  const stored = typeof value === "number" ? value : undefined;
  const reason =
    typedReason ?? (stored !== undefined && Number.isFinite(stored) ? rule?.(stored) : undefined);
  const note =
    reason === undefined
      ? undefined
      : typedReason !== undefined
        ? notUsedNote(reason, display(value))
        : reason;
  return (
    <Field label={label} note={note} unit={unit} class={props.class}>
      <input
        ref={inputRef}
        type="text"
        inputMode="decimal"
        autoComplete="off"
        spellcheck={false}
        min={min}
        max={max}
        step={step ?? 1}
        disabled={disabled}
        aria-invalid={note !== undefined ? "true" : undefined}
        onInput={onInput}
        onKeyDown={onKeyDown}
        onBlur={onBlur}
      />
    </Field>
  );
}

interface SelectFieldProps<T extends string | number> {
  label: string;
  value: unknown;
  options: readonly { value: T; label: string; group?: string }[];
  onSelect: (value: T) => void;
  class?: string;
}

/**
 * A list; a stored value that is not offered shows the first entry and stays stored. Options
 * that name a group are shown under it, groups in the order of their first option.
 */
export function SelectField<T extends string | number>(props: SelectFieldProps<T>) {
  const { label, value, options, onSelect } = props;
  const index = Math.max(
    0,
    options.findIndex((option) => option.value === value),
  );
  const entry = (option: { label: string }, i: number) => (
    <option key={i} value={String(i)}>
      {option.label}
    </option>
  );
  const groups = [...new Set(options.map((option) => option.group))];
  return (
    <Field label={label} class={props.class}>
      <select
        value={String(index)}
        onChange={(event) => onSelect(options[Number(event.currentTarget.value)].value)}
      >
        {groups.map((group) => {
          const members = options.flatMap((option, i) =>
            option.group === group ? [entry(option, i)] : [],
          );
          return group === undefined ? (
            members
          ) : (
            <optgroup key={group} label={group}>
              {members}
            </optgroup>
          );
        })}
      </select>
    </Field>
  );
}

interface ToggleProps {
  label: string;
  checked: unknown;
  onToggle: (checked: boolean) => void;
}

/** A check box on its own row with its caption after it. */
export function Toggle({ label, checked, onToggle }: ToggleProps) {
  return (
    <label class="toggle-row">
      <input
        type="checkbox"
        checked={checked === true}
        onChange={(event) => onToggle(event.currentTarget.checked)}
      />
      <span>{label}</span>
    </label>
  );
}
