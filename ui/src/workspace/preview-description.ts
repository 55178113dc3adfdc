// The preview's text alternative: what the label says and how large it is, for a screen reader.
import { canvasHeightDots, canvasWidthDots } from "../render";
import { textOf, type LabelSettings } from "../settings";

/** `label` is the prepared record on display (prefixes applied). */
export function previewDescription(label: LabelSettings): string {
  const parts = [`Label preview, ${canvasWidthDots(label)} x ${canvasHeightDots(label)} dots.`];
  const bottom = textOf(label.bottomText.text);
  const top = textOf(label.topText.text);
  if (bottom !== "") parts.push(`Headline: ${bottom}.`);
  if (top !== "") parts.push(`Top text: ${top}.`);
  if (bottom !== "") parts.push(`Bottom text: ${bottom}.`);
  if (label.qrEnabled === true && textOf(label.qrText) !== "") {
    parts.push(`QR code: ${textOf(label.qrText)}.`);
  }
  return parts.join(" ");
}
