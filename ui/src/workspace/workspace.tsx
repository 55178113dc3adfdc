// The whole page: sidebar, top bar, editor panel with the action row, preview column, status bar.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { host as bridgeHost, type Host } from "../host";
import {
  batchLabels,
  batchResumeLabel,
  defaultSettings,
  textOf,
  withBatchResume,
  withElementInk,
  type ColouredElement,
  type Ink,
  type LabelSettings,
  type TextSpec,
} from "../settings";
import { sameValue } from "../settings/safe-record";
import {
  printAllLoaded,
  printDisplayed,
  printerAddress,
  testConnection,
  type ActionContext,
  type BatchControl,
  type BatchOutcome,
} from "./actions";
import { ActionRow } from "./action-row";
import { batchQuestion } from "./batch-check";
import { BatchOverride } from "./batch-override";
import { BatchPanel, type RowToEdit } from "./batch-panel";
import { useConfirm } from "./confirm-dialog";
import { guardPageFromFileDrops } from "./batch-fill/drop-target";
import { initialBatchFill, type BatchFillState } from "./batch-fill/fill-state";
import { DividerCard } from "./divider-card";
import { PreviewColumn } from "./preview-column";
import { findMediaProfile } from "../printer/media";
import { fittedToRoll } from "./fit-to-roll";
import { PrinterPanel } from "./printer-panel";
import { StatusReader, type StatusReading } from "./printer-status";
import { QrPanel } from "./qr-panel";
import type { Section } from "./sections";
import { Sidebar } from "./sidebar";
import type { StartupLoad } from "./startup-load";
import { deriveWorkspace, updateConfig, updateNested, type NestedKey } from "./state";
import { TextPanel } from "./text-panel";
import { useSettingsPersistence } from "./use-settings-persistence";
import { explainStatus } from "./failure-words";
import { useShortcuts } from "./shortcuts";
import { StatusBar } from "./status-bar";
import { failureMended, isFailure, reachAfter, type Reach } from "./status-kind";
import "./workspace.css";
import "./notices.css";

/**
 * How long a close waits for the batch label in flight before it records where to resume; one still
 * in flight then is printed again by a resume rather than lost.
 */
const CLOSE_BATCH_WAIT_MS = 400;

interface BatchRun {
  control: BatchControl;
  done: Promise<BatchOutcome>;
  /** The rows it prints: a resume point belongs to them only. */
  rows: [unknown, unknown];
}

const sameRows = (settings: LabelSettings, rows: [unknown, unknown]) =>
  settings.batchTopRows === rows[0] && settings.batchBottomRows === rows[1];

/** A changed record; new rows drop the resume point of the old ones. */
function withChanges(current: LabelSettings, next: LabelSettings): LabelSettings {
  const rows: [unknown, unknown] = [current.batchTopRows, current.batchBottomRows];
  return sameRows(next, rows) || batchResumeLabel(next, Infinity) === undefined
    ? next
    : withBatchResume(next, undefined);
}

const REACH_TITLES: Record<Reach, string> = {
  untested: "Not tested yet",
  ok: "The printer answered",
  failed: "The printer did not answer",
};

/** The text block and prefix each text section edits. */
const TEXT_PANELS = {
  "Top Text": { block: "topText", prefixKey: "topPrefix" },
  "Bottom Text": { block: "bottomText", prefixKey: "bottomPrefix" },
} as const;

export interface WorkspaceProps {
  /** The host's commands: over the injected bridge unless a test supplies its own. */
  host?: Host;
  /**
   * The settings load begun before the page (see beginStartupLoad); the page starts from its
   * outcome when it had ended, and from the defaults until it ends otherwise.
   */
  startup: StartupLoad;
}

export function Workspace({ host = bridgeHost, startup }: WorkspaceProps) {
  const { ended } = startup;
  const [settings, setSettings] = useState<LabelSettings>(
    () => ended?.settings ?? defaultSettings(),
  );
  const [rawBatchIndex, setBatchIndex] = useState(ended?.rawBatchIndex ?? 0);
  const [section, setSection] = useState<Section>("Printer");
  const [status, setShownStatus] = useState(ended?.status ?? "Ready");
  const [reach, setReach] = useState<Reach>("untested");
  // The settings a failure in the status line was shown with, to see when its cause is mended.
  const failedWith = useRef<LabelSettings | null>(null);
  const settingsNow = useRef<LabelSettings | null>(null);
  const setStatus = useCallback((text: string) => {
    const shown = explainStatus(text);
    failedWith.current = isFailure(shown) ? settingsNow.current : null;
    setReach((before) => reachAfter(shown, before));
    setShownStatus(shown);
  }, []);
  const [busy, setBusyState] = useState(false);
  const [reading, setReading] = useState<StatusReading | undefined>(undefined);
  // The medium that prints on the loaded roll, offered after a print the roll refused.
  const [offeredMedia, setOfferedMedia] = useState<readonly string[]>([]);
  const statusReader = useMemo(() => new StatusReader(host, setReading), [host]);
  // Defined only while a batch prints: whether Cancel Batch may still be pressed.
  const [batchCancellable, setBatchCancellable] = useState<boolean | undefined>(undefined);
  const batchRun = useRef<BatchRun | null>(null);
  const [batchFill, setBatchFill] = useState<BatchFillState>(initialBatchFill);
  const [rowToEdit, setRowToEdit] = useState<RowToEdit | undefined>(undefined);
  const { ask, dialog } = useConfirm();
  useEffect(guardPageFromFileDrops, []);
  // Read synchronously so a second click in the same frame cannot start an overlapping action.
  const busyRef = useRef(false);

  // The pairs are cut from the row texts only when those change, not on every edit elsewhere: the
  // rows can run to megabytes.
  const { batchTopRows, batchBottomRows } = settings;
  const pairs = useMemo(
    () => batchLabels(batchTopRows, batchBottomRows),
    [batchTopRows, batchBottomRows],
  );
  const derived = useMemo(
    () => deriveWorkspace(settings, rawBatchIndex, pairs),
    [settings, rawBatchIndex, pairs],
  );
  const { labels, clampedIndex, displayedLabel, mediaProfile } = derived;
  const resumeFrom = batchResumeLabel(settings, labels.length);
  settingsNow.current = settings;

  // A failure goes once its cause is mended; a new address or port is untested.
  const { printerIp, printerPort } = settings;
  useEffect(() => setReach("untested"), [printerIp, printerPort]);
  // Before paint, so the mended failure never shows beside the edit that mended it.
  useLayoutEffect(() => {
    const then = failedWith.current;
    if (!then || !isFailure(status)) return;
    if (
      failureMended(status, then, {
        settings,
        displayed: displayedLabel,
        batchCount: labels.length,
      })
    ) {
      failedWith.current = null;
      setShownStatus("Ready");
    }
  }, [settings, displayedLabel, labels.length, status]);

  const { markEdited, saveState } = useSettingsPersistence({
    host,
    settings,
    clampedIndex,
    onLoaded: (loaded, index) => {
      // A late answer that holds the record already on display (the defaults, untouched) keeps
      // it, so the page and the preview are not built a second time.
      setSettings((current) => (sameValue(current, loaded) ? current : loaded));
      setBatchIndex(index);
    },
    status,
    setStatus,
    startup,
    beforeClose: async (current) => {
      const running = batchRun.current;
      if (!running) return current;
      running.control.cancelled = true;
      const timeUp = new Promise<undefined>((resolve) =>
        setTimeout(() => resolve(undefined), CLOSE_BATCH_WAIT_MS),
      );
      const outcome = await Promise.race([running.done, timeUp]);
      const resume = outcome ? outcome.resumeFrom : running.control.current;
      return sameRows(current, running.rows) ? withBatchResume(current, resume) : current;
    },
  });

  const update = useCallback(
    (fields: Partial<LabelSettings>) => {
      setSettings((current) => withChanges(current, updateConfig(current, fields)));
      markEdited();
    },
    [markEdited],
  );
  const updateBlock = useCallback(
    (key: NestedKey, fields: Partial<TextSpec>) => {
      setSettings((current) => updateNested(current, key, fields));
      markEdited();
    },
    [markEdited],
  );

  const setInk = useCallback(
    (element: ColouredElement, ink: Ink) => {
      setSettings((current) => withElementInk(current, element, ink));
      markEdited();
    },
    [markEdited],
  );

  const context: ActionContext = {
    host,
    status: statusReader,
    offerMedia: setOfferedMedia,
    setStatus,
    setBusy: (value) => {
      busyRef.current = value;
      setBusyState(value);
    },
  };
  const run = (action: () => Promise<void>) => {
    if (busyRef.current) return;
    void action();
  };
  const printBatch = async (from?: number) => {
    if (busyRef.current) return;
    // A roll's worth of labels, or row areas that do not match, start only once confirmed.
    const question =
      labels.length > 0 ? batchQuestion(settings, labels.length - (from ?? 1) + 1) : undefined;
    if (question && !(await ask(question))) return;
    run(async () => {
      const control: BatchControl = { cancelled: false, current: 0 };
      const rows: [unknown, unknown] = [settings.batchTopRows, settings.batchBottomRows];
      const done = printAllLoaded(context, settings, { from, control });
      batchRun.current = { control, done, rows };
      setBatchCancellable(true);
      const outcome = await done;
      batchRun.current = null;
      setBatchCancellable(undefined);
      // Where to go on is kept with the rows it counts (and saved with them); a batch that
      // completed, or rows changed meanwhile, leave none.
      setSettings((current) =>
        sameRows(current, rows) && batchResumeLabel(current, Infinity) !== outcome.resumeFrom
          ? withBatchResume(current, outcome.resumeFrom)
          : current,
      );
    });
  };
  const clearBatch = async () => {
    const yes = await ask({
      title: "Clear the batch?",
      lines: [
        `Both row areas are emptied: ${labels.length} ${labels.length === 1 ? "label" : "labels"}.`,
        "The preview then shows the texts of Top Text and Bottom Text.",
      ],
      confirm: "Clear Batch",
    });
    if (!yes) return;
    update({ batchTopRows: "", batchBottomRows: "" });
    setBatchIndex(0);
  };
  const cancelBatch = () => {
    if (!batchRun.current) return;
    batchRun.current.control.cancelled = true;
    setBatchCancellable(false);
  };

  useShortcuts({
    printDisplayed: () => run(() => printDisplayed(context, displayedLabel)),
    printAll: () => {
      if (labels.length > 0) void printBatch();
    },
    cancelBatch,
  });

  return (
    <div class="app-shell">
      <Sidebar active={section} onSelect={setSection} saveState={saveState} />
      <div class="workspace">
        <header class="topbar">
          <div>
            <span class="eyebrow">Label workspace</span>
            <h1>{section}</h1>
          </div>
          <div class="connection-pill" title={REACH_TITLES[reach]}>
            <span class={`pulse ${reach}`} />
            {printerAddress(settings)}
          </div>
        </header>
        <main class="content-grid">
          <div class="panel editor-panel">
            <div class="editor-scroll">
              {section === "Printer" && (
                <PrinterPanel
                  settings={settings}
                  displayedLabel={displayedLabel}
                  mediaProfile={mediaProfile}
                  update={update}
                  reading={reading}
                  // The search asks with the community the status reads use.
                  findPrinters={() => host.findPrinters(textOf(settings.printerSnmpCommunity))}
                />
              )}
              {(section === "Top Text" || section === "Bottom Text") && (
                <TextPanel
                  key={section}
                  title={section}
                  {...TEXT_PANELS[section]}
                  settings={settings}
                  update={update}
                  updateNested={updateBlock}
                  notice={
                    labels.length > 0 && (
                      <BatchOverride
                        shown={clampedIndex + 1}
                        count={labels.length}
                        onEditRow={() => {
                          const { block } = TEXT_PANELS[section];
                          setRowToEdit({
                            key: block === "topText" ? "batchTopRows" : "batchBottomRows",
                            index: clampedIndex,
                          });
                          setSection("Batch");
                        }}
                        onClearBatch={() => void clearBatch()}
                      />
                    )
                  }
                  setInk={setInk}
                >
                  {section === "Bottom Text" && (
                    <DividerCard settings={settings} update={update} setInk={setInk} />
                  )}
                </TextPanel>
              )}
              {section === "QR Code" && <QrPanel settings={settings} update={update} />}
              {section === "Batch" && (
                <BatchPanel
                  settings={settings}
                  count={labels.length}
                  clampedIndex={clampedIndex}
                  resumeFrom={resumeFrom}
                  busy={busy}
                  onResume={() => void printBatch(resumeFrom)}
                  update={update}
                  setBatchIndex={setBatchIndex}
                  fill={{ fill: batchFill, setFill: setBatchFill }}
                  editRow={rowToEdit}
                  onRowEdited={() => setRowToEdit(undefined)}
                />
              )}
            </div>
          </div>
          <PreviewColumn
            settings={settings}
            displayedLabel={displayedLabel}
            mediaProfile={mediaProfile}
            count={labels.length}
            clampedIndex={clampedIndex}
            update={update}
          />
          <ActionRow
            busy={busy}
            batchEmpty={labels.length === 0}
            batchCancellable={batchCancellable}
            onTest={() => run(() => testConnection(context, settings))}
            onPrintDisplayed={() => run(() => printDisplayed(context, displayedLabel))}
            onPrintAll={() => void printBatch()}
            onCancelBatch={cancelBatch}
            loadedRolls={offeredMedia
              .filter((media) => media !== settings.media)
              .map((media) => ({ id: media, label: findMediaProfile(media)?.label ?? media }))}
            onUseLoadedRoll={(media) => {
              // As when the roll is chosen in the list: the design fits it.
              update({ media, ...fittedToRoll({ ...settings, media }, displayedLabel) });
              setOfferedMedia([]);
              const label = findMediaProfile(media)?.label ?? media;
              setStatus(`Media set to ${label}, the loaded roll.`);
            }}
          />
        </main>
        <StatusBar status={status} />
      </div>
      {dialog}
    </div>
  );
}
