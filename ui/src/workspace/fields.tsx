// Form controls of the editor panels. Every control writes on each change, not on blur.
import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import { textOf } from "../settings";
import { numberDisplayText, readNumberText } from "./number-text";

interface FieldProps {
  label: string;
  children: ComponentChildren;
}

/** A caption above its control. */
export function Field({ label, children }: FieldProps) {
  return (
    <label class="field">
      <span>{label}</span>
      {children}
    </label>
  );
}

interface TextFieldProps {
  label: string;
  value: unknown;
  onText: (text: string) => void;
}

export function TextField({ label, value, onText }: TextFieldProps) {
  return (
    <Field label={label}>
      <input
        type="text"
        value={textOf(value)}
        onInput={(event) => onText(event.currentTarget.value)}
      />
    </Field>
  );
}

interface NumberFieldProps {
  label: string;
  value: unknown;
  /** Stored when the text is not a number. */
  fallback: number;
  onNumber: (value: number) => void;
  min?: number;
  max?: number;
  step?: number;
  disabled?: boolean;
}

/**
 * A number input that shows the stored value yet lets the user type through texts such as "1." or
 * "-" on the way to a number. The browser reports "1." as "1" and "-" as bad input with an empty
 * value, so a plain controlled input would rewrite either under the user's caret. Instead the
 * typed text stays while it is what produced the stored value; any other change of the stored value
 * (a load, a fallback for a different field state) rewrites the text, and so does leaving the field.
 */
export function NumberField(props: NumberFieldProps) {
  const { label, value, fallback, onNumber, min, max, step, disabled } = props;
  const inputRef = useRef<HTMLInputElement>(null);
  // The stored value that the text in the input produced, while that text is still there.
  const typedValue = useRef<{ value: number } | null>(null);

  useLayoutEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    if (typedValue.current && Object.is(typedValue.current.value, value)) return;
    typedValue.current = null;
    input.value = numberDisplayText(value);
  }, [value]);

  const onInput = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    // An unfinished entry such as "-" reads as bad input with an empty value: not a number.
    const bad = input.validity.badInput;
    const next = bad ? fallback : readNumberText(input.value, fallback);
    if (!bad && input.value.trim() === "") {
      // A cleared field shows 0 at once, selected so the next key replaces it.
      typedValue.current = null;
      input.value = "0";
      input.select();
    } else {
      typedValue.current = { value: next };
    }
    onNumber(next);
  };

  const onBlur = (event: Event) => {
    typedValue.current = null;
    (event.currentTarget as HTMLInputElement).value = numberDisplayText(value);
  };

  return (
    <Field label={label}>
      <input
        ref={inputRef}
        type="number"
        min={min}
        max={max}
        step={step ?? 1}
        disabled={disabled}
        onInput={onInput}
        onBlur={onBlur}
      />
    </Field>
  );
}

interface SelectFieldProps<T extends string | number> {
  label: string;
  value: unknown;
  options: readonly { value: T; label: string }[];
  onSelect: (value: T) => void;
}

/** A list; a stored value that is not offered shows the first entry and stays stored. */
export function SelectField<T extends string | number>(props: SelectFieldProps<T>) {
  const { label, value, options, onSelect } = props;
  const index = Math.max(
    0,
    options.findIndex((option) => option.value === value),
  );
  return (
    <Field label={label}>
      <select
        value={String(index)}
        onChange={(event) => onSelect(options[Number(event.currentTarget.value)].value)}
      >
        {options.map((option, i) => (
          <option key={i} value={String(i)}>
            {option.label}
          </option>
        ))}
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
