// What a status text says about the program's state: whether it is a failure, what it tells of the
// printer's reachability, and when a failure no longer holds because its cause was mended.
import type { LabelSettings } from "../settings";
import { printFits } from "../printer/print-limits";

const FAILURE_STARTS = [
  "Connection failed: ",
  "Print failed: ",
  "Batch print failed",
  "No batch loaded.",
  "Could not load config.properties",
  "Could not save config.properties",
];

export const isFailure = (status: string) => FAILURE_STARTS.some((s) => status.startsWith(s));

/** What the last answer of the printer's address said: none yet, it took a job, or it failed. */
export type Reach = "untested" | "ok" | "failed";

const LINK_FAILURE = /Could not connect to |Could not resolve |Connected to .*, but /;

/** The reach after `status` is shown; texts that say nothing of the printer keep `before`. */
export function reachAfter(status: string, before: Reach): Reach {
  if (/^(Connection OK|Print data sent to |Batch complete: )/.test(status)) return "ok";
  if (status.startsWith("Connection failed: ")) return "failed";
  if (/^(Print failed: |Batch print failed)/.test(status) && LINK_FAILURE.test(status)) {
    return "failed";
  }
  return before;
}

const SIZE_KEYS = ["designWidthInches", "designHeightInches", "dpi", "media"] as const;

export interface Now {
  settings: LabelSettings;
  /** The prepared label in the preview. */
  displayed: LabelSettings;
  batchCount: number;
}

/**
 * Whether a failure shown while the settings were `then` no longer holds now: the size of a label
 * too large was changed so that it fits, the printer's address or port was changed after a link
 * failure, rows were loaded after a print of an empty batch.
 */
export function failureMended(status: string, then: LabelSettings, now: Now): boolean {
  if (status.startsWith("No batch loaded.")) return now.batchCount > 0;
  if (/too large/.test(status)) {
    return SIZE_KEYS.some((key) => then[key] !== now.settings[key]) && printFits(now.displayed);
  }
  if (status.startsWith("Connection failed: ") || LINK_FAILURE.test(status)) {
    return (
      then.printerIp !== now.settings.printerIp || then.printerPort !== now.settings.printerPort
    );
  }
  return false;
}
