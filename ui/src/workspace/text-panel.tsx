import type { ComponentChildren } from "preact";
import { printsRed } from "../printer/media";
import {
  elementInk,
  type ColouredElement,
  type Ink,
  type LabelSettings,
  type TextSpec,
} from "../settings";
import { ColourChoice } from "./colour-choice";
import { NumberField, SelectField, TextField } from "./fields";
import { sizeRule } from "./number-rules";
import { SectionTitle } from "./section-title";
import type { NestedKey } from "./state";

const STYLE_OPTIONS = [
  { value: 0, label: "Regular" },
  { value: 1, label: "Bold" },
  { value: 2, label: "Italic" },
  { value: 3, label: "Bold Italic" },
];

interface TextPanelProps {
  title: string;
  block: NestedKey;
  prefixKey: "topPrefix" | "bottomPrefix";
  settings: LabelSettings;
  update: (fields: Partial<LabelSettings>) => void;
  updateNested: (key: NestedKey, fields: Partial<TextSpec>) => void;
  /** Shown above the fields: why they do not show in the preview while a batch is loaded. */
  notice?: ComponentChildren;
  setInk: (element: ColouredElement, ink: Ink) => void;
  children?: ComponentChildren;
}

/** The panel of one text block with its prefix; the Bottom Text panel adds the divider card. */
export function TextPanel(props: TextPanelProps) {
  const { title, block, prefixKey, settings, update, updateNested, setInk, notice, children } =
    props;
  const spec = settings[block];
  const set = (fields: Partial<TextSpec>) => updateNested(block, fields);
  return (
    <section class="form-section">
      <SectionTitle title={title} description="Control content, typography, and dot position." />
      {notice}
      <div class="form-grid">
        <TextField
          label="Prefix"
          value={settings[prefixKey]}
          onText={(prefix) => update({ [prefixKey]: prefix })}
        />
        <TextField label="Text" value={spec.text} onText={(text) => set({ text })} />
        <TextField
          label="Font"
          value={spec.fontFamily}
          onText={(fontFamily) => set({ fontFamily })}
        />
        <SelectField
          label="Style"
          value={spec.fontStyle}
          options={STYLE_OPTIONS}
          onSelect={(fontStyle) => set({ fontStyle })}
        />
        <NumberField
          label="Size pt"
          value={spec.fontSizePt}
          fallback={12}
          rule={sizeRule("The font size")}
          min={4}
          max={72}
          onNumber={(fontSizePt) => set({ fontSizePt })}
        />
        <NumberField
          label="X dots"
          value={spec.x}
          fallback={0}
          min={0}
          onNumber={(x) => set({ x })}
        />
        <NumberField
          label="Y dots"
          value={spec.y}
          fallback={0}
          min={0}
          onNumber={(y) => set({ y })}
        />
        <ColourChoice
          label="Colour"
          ink={elementInk(settings, block)}
          rollPrintsRed={printsRed(settings.media)}
          onInk={(ink) => setInk(block, ink)}
        />
      </div>
      {children}
    </section>
  );
}
