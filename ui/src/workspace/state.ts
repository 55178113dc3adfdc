// The workspace's editing operations and the values derived from its state. Every edit makes a new
// record; nothing here changes a record in place.
import { findMediaProfile, type MediaProfile } from "../printer/media";
import {
  batchLabels,
  clampBatchIndex,
  cloneSettings,
  type BatchLabel,
  prepareLabel,
  type DividerLine,
  type LabelSettings,
  type TextSpec,
} from "../settings";

export type NestedKey = "topText" | "bottomText";

/** Merges top-level fields over the settings, giving a new record. */
export function updateConfig(
  settings: LabelSettings,
  fields: Partial<LabelSettings>,
): LabelSettings {
  return { ...settings, ...fields };
}

/** Merges fields into one text block, giving a new record with a new block. */
export function updateNested(
  settings: LabelSettings,
  key: NestedKey,
  fields: Partial<TextSpec>,
): LabelSettings {
  return { ...settings, [key]: { ...settings[key], ...fields } };
}

/** A new divider record with one field changed, for `updateConfig`. */
export function withDividerField<K extends keyof DividerLine>(
  divider: DividerLine,
  field: K,
  value: DividerLine[K],
): DividerLine {
  return { ...divider, [field]: value };
}

/** A copy of the settings that carries a batch pair's texts, ready to be prepared. */
export function withBatchPair(settings: LabelSettings, pair: BatchLabel): LabelSettings {
  const copy = cloneSettings(settings);
  copy.topText.text = pair.topText;
  copy.bottomText.text = pair.bottomText;
  return copy;
}

export interface DerivedWorkspace {
  labels: BatchLabel[];
  clampedIndex: number;
  /** The prepared record in the preview: the batch pair at the clamped index when there is one. */
  displayedLabel: LabelSettings;
  mediaProfile: MediaProfile | undefined;
}

/** `labels` may be given when the caller has them from the same row texts already. */
export function deriveWorkspace(
  settings: LabelSettings,
  rawBatchIndex: number,
  labels: BatchLabel[] = batchLabels(settings.batchTopRows, settings.batchBottomRows),
): DerivedWorkspace {
  const clampedIndex = clampBatchIndex(rawBatchIndex, labels.length);
  const shown = labels.length > 0 ? withBatchPair(settings, labels[clampedIndex]) : settings;
  return {
    labels,
    clampedIndex,
    displayedLabel: prepareLabel(shown),
    mediaProfile: findMediaProfile(settings.media),
  };
}
