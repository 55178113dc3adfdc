import { defaultSettings } from "./defaults";
import { textOf } from "./field-value";
import { copyValue, isRecord, isUnsafeKey, ownEntry, type PlainRecord } from "./safe-record";
import { SUB_RECORD_KEYS, type LabelSettings } from "./types";

/**
 * Completes a partial record (from the settings file or the old web storage) over the defaults.
 * Every entry is taken over whatever its kind; the three sub-records are merged one level deep, and
 * where the partial record holds nothing usable for one (missing, "", 0, false, null, or a plain
 * value that is not a record) the default sub-record is used whole. The result shares nothing with
 * its argument.
 */
export function normalizeSettings(partial: unknown): LabelSettings {
  const result = defaultSettings() as unknown as PlainRecord;
  const source = isRecord(partial) ? partial : {};
  for (const [key, value] of Object.entries(source)) {
    if (!isUnsafeKey(key) && value !== undefined) result[key] = copyValue(value);
  }
  const defaults = defaultSettings() as unknown as PlainRecord;
  for (const key of SUB_RECORD_KEYS) {
    const merged = { ...(defaults[key] as PlainRecord) };
    const given = ownEntry(source, key);
    if (isRecord(given)) {
      for (const [field, value] of Object.entries(given)) {
        if (!isUnsafeKey(field) && value !== undefined) merged[field] = copyValue(value);
      }
    }
    result[key] = merged;
  }
  return result as LabelSettings;
}

/**
 * A deep copy made as by a JSON round trip; changing it never changes the source. Top-level texts
 * (strings never change) are taken over as they are rather than written out and read back: the
 * batch rows can hold megabytes, and the preview copies the record on every key.
 */
export function cloneSettings(settings: LabelSettings): LabelSettings {
  const copy: PlainRecord = {};
  for (const [key, value] of Object.entries(settings)) {
    const copied = typeof value === "string" ? value : roundTrip(value);
    if (copied !== undefined) {
      Object.defineProperty(copy, key, {
        value: copied,
        writable: true,
        enumerable: true,
        configurable: true,
      });
    }
  }
  return copy as LabelSettings;
}

/** The value as JSON writes and reads it back; undefined where JSON leaves the entry out. */
function roundTrip(value: unknown): unknown {
  const text = JSON.stringify(value);
  return text === undefined ? undefined : JSON.parse(text);
}

/**
 * The record that is drawn and printed: a copy whose text blocks carry their prefixes and whose QR
 * text is the prefixed bottom text. Apply it once, to the settings being edited.
 */
export function prepareLabel(settings: LabelSettings): LabelSettings {
  const prepared = cloneSettings(settings);
  const top = isRecord(prepared.topText) ? prepared.topText : defaultSettings().topText;
  const bottom = isRecord(prepared.bottomText) ? prepared.bottomText : defaultSettings().bottomText;
  top.text = textOf(prepared.topPrefix) + textOf(top.text);
  bottom.text = textOf(prepared.bottomPrefix) + textOf(bottom.text);
  prepared.topText = top;
  prepared.bottomText = bottom;
  prepared.qrText = bottom.text;
  return prepared;
}
