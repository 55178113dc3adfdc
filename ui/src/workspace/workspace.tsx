// The whole page: sidebar, top bar, editor panel with the action row, preview column, status bar.
import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { invokeCommand } from "../bridge";
import { batchLabels, defaultSettings, type LabelSettings, type TextSpec } from "../settings";
import { sameValue } from "../settings/safe-record";
import {
  printAllLoaded,
  printDisplayed,
  testConnection,
  type ActionContext,
  type Invoke,
} from "./actions";
import { ActionRow } from "./action-row";
import { BatchPanel } from "./batch-panel";
import { guardPageFromFileDrops } from "./batch-fill/drop-target";
import { initialBatchFill, type BatchFillState } from "./batch-fill/fill-state";
import { DividerCard } from "./divider-card";
import { PreviewColumn } from "./preview-column";
import { PrinterPanel } from "./printer-panel";
import { QrPanel } from "./qr-panel";
import type { Section } from "./sections";
import { Sidebar } from "./sidebar";
import type { StartupLoad } from "./startup-load";
import { deriveWorkspace, updateConfig, updateNested, type NestedKey } from "./state";
import { TextPanel } from "./text-panel";
import { useSettingsPersistence } from "./use-settings-persistence";
import "./workspace.css";

/** The text block and prefix each text section edits. */
const TEXT_PANELS = {
  "Top Text": { block: "topText", prefixKey: "topPrefix" },
  "Bottom Text": { block: "bottomText", prefixKey: "bottomPrefix" },
} as const;

export interface WorkspaceProps {
  /** How host commands are called; the injected bridge unless a test supplies its own. */
  invoke?: Invoke;
  /**
   * The web view storage read once at start-up for an older settings record; a `startup` load
   * has read the page's own storage already, and then this is not read.
   */
  storage?: Pick<Storage, "getItem"> | null;
  /** The settings load begun before the page; the page starts from its outcome if it has one. */
  startup?: StartupLoad;
}

export function Workspace({ invoke = invokeCommand, storage, startup }: WorkspaceProps) {
  const ended = startup?.ended;
  const [settings, setSettings] = useState<LabelSettings>(
    () => ended?.settings ?? defaultSettings(),
  );
  const [rawBatchIndex, setBatchIndex] = useState(ended?.rawBatchIndex ?? 0);
  const [section, setSection] = useState<Section>("Printer");
  const [status, setStatus] = useState(ended?.status ?? "Ready");
  const [busy, setBusyState] = useState(false);
  const [batchFill, setBatchFill] = useState<BatchFillState>(initialBatchFill);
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

  const { markEdited } = useSettingsPersistence({
    invoke,
    storage,
    settings,
    clampedIndex,
    onLoaded: (loaded, index) => {
      // A file that holds the record already on display (the usual start) keeps it, so the page
      // and the preview are not built a second time.
      setSettings((current) => (sameValue(current, loaded) ? current : loaded));
      setBatchIndex(index);
    },
    status,
    setStatus,
    startup,
  });

  const update = useCallback(
    (fields: Partial<LabelSettings>) => {
      setSettings((current) => updateConfig(current, fields));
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

  const context: ActionContext = {
    invoke,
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

  return (
    <div class="app-shell">
      <Sidebar active={section} onSelect={setSection} />
      <div class="workspace">
        <header class="topbar">
          <div>
            <span class="eyebrow">Label workspace</span>
            <h1>{section}</h1>
          </div>
          <div class="connection-pill">
            <span class="pulse" />
            {`${settings.printerIp}:${settings.printerPort}`}
          </div>
        </header>
        <main class="content-grid">
          <div class="panel editor-panel">
            <div class="editor-scroll">
              {section === "Printer" && (
                <PrinterPanel settings={settings} mediaProfile={mediaProfile} update={update} />
              )}
              {(section === "Top Text" || section === "Bottom Text") && (
                <TextPanel
                  key={section}
                  title={section}
                  {...TEXT_PANELS[section]}
                  settings={settings}
                  update={update}
                  updateNested={updateBlock}
                >
                  {section === "Bottom Text" && (
                    <DividerCard divider={settings.dividerLine} update={update} />
                  )}
                </TextPanel>
              )}
              {section === "QR Code" && <QrPanel settings={settings} update={update} />}
              {section === "Batch" && (
                <BatchPanel
                  settings={settings}
                  count={labels.length}
                  clampedIndex={clampedIndex}
                  update={update}
                  setBatchIndex={setBatchIndex}
                  fill={{ fill: batchFill, setFill: setBatchFill }}
                />
              )}
            </div>
            <ActionRow
              busy={busy}
              batchEmpty={labels.length === 0}
              onTest={() => run(() => testConnection(context, settings))}
              onPrintDisplayed={() => run(() => printDisplayed(context, displayedLabel))}
              onPrintAll={() => run(() => printAllLoaded(context, settings))}
            />
          </div>
          <PreviewColumn
            settings={settings}
            displayedLabel={displayedLabel}
            mediaProfile={mediaProfile}
            count={labels.length}
            clampedIndex={clampedIndex}
          />
        </main>
        <footer class="status-bar" title={status}>
          {status}
        </footer>
      </div>
    </div>
  );
}
