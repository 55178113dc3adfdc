import type { SearchAnswer } from "../host";
import { MEDIA_PROFILES, type MediaProfile } from "../printer/media";
import type { LabelSettings } from "../settings";
import { addressProblem } from "./address-rule";
import { NumberField, SelectField, TextField, Toggle } from "./fields";
import { fittedToRoll } from "./fit-to-roll";
import { FEED_MARGIN_RULE, MAX_FEED_MARGIN_DOTS, PORT_RULE, sizeRule } from "./number-rules";
import { communityProblem, statusSummary, type StatusReading } from "./printer-status";
import { PrinterFinder } from "./printer-finder";
import { SectionTitle } from "./section-title";
import {
  feedMarginUnit,
  inUnit,
  SIZE_UNIT_OPTIONS,
  sizeText,
  sizeUnitOf,
  toInches,
  type SizeUnit,
} from "./size-units";

const MEDIA_OPTIONS = MEDIA_PROFILES.map((profile) => ({
  value: profile.id,
  label: profile.label,
  group: profile.continuous ? "Continuous tape" : "Die-cut labels",
}));

interface PrinterPanelProps {
  settings: LabelSettings;
  /** The prepared label on display: its texts are what a roll's fit measures. */
  displayedLabel: LabelSettings;
  mediaProfile: MediaProfile | undefined;
  update: (fields: Partial<LabelSettings>) => void;
  /** The last status the printer gave, if any was read. */
  reading?: StatusReading;
  /** Searches the local network for printers (find_printers). */
  findPrinters: () => Promise<SearchAnswer>;
}

/** The last status read, as it was read: roll, state and when; nothing before the first. */
function PrinterStatusLine({ reading }: { reading?: StatusReading }) {
  if (!reading) return null;
  const { answer, at, address } = reading;
  const when = at.toLocaleTimeString();
  return (
    <p class="printer-status" role="status">
      {answer.available
        ? `Printer status (${address}, ${when}): ${statusSummary(answer)}.${answer.note ? ` Note: ${answer.note}.` : ""}`
        : `Printer status (${address}, ${when}): unavailable (${answer.why}).`}
    </p>
  );
}

export function PrinterPanel({
  settings,
  displayedLabel,
  mediaProfile,
  update,
  reading,
  findPrinters,
}: PrinterPanelProps) {
  const unit = sizeUnitOf(settings);
  const size = (inches: number) => inUnit(unit, inches) as number;
  const shown = (value: unknown) => sizeText(unit, value, settings.dpi);
  const sizeStep = unit === "mm" ? 1 : 0.05;
  return (
    <section class="form-section">
      <SectionTitle
        title="Printer"
        description="Network target, installed roll, and media feed settings."
      />
      <PrinterFinder
        findPrinters={findPrinters}
        printerIp={settings.printerIp}
        printerPort={settings.printerPort}
        use={(printer) => update({ printerIp: printer.address, printerPort: printer.port })}
      />
      <div class="form-grid">
        <TextField
          label="Printer IP"
          value={settings.printerIp}
          check={addressProblem}
          onText={(printerIp) => update({ printerIp })}
        />
        <NumberField
          label="Raw TCP port"
          value={settings.printerPort}
          fallback={9100}
          rule={PORT_RULE}
          min={1}
          max={65535}
          onNumber={(printerPort) => update({ printerPort })}
        />
        <SelectField
          label="Media"
          class="wide media-field"
          value={settings.media}
          options={MEDIA_OPTIONS}
          // A new roll brings the design to what it prints dot for dot, its layout kept.
          onSelect={(media) =>
            update({ media, ...fittedToRoll({ ...settings, media }, displayedLabel) })
          }
        />
        <NumberField
          label="Label width"
          unit={unit}
          value={inUnit(unit, settings.designWidthInches)}
          format={shown}
          fallback={size(2.32)}
          rule={sizeRule("The label width")}
          min={size(0.5)}
          step={sizeStep}
          onNumber={(width) => update({ designWidthInches: toInches(unit, width) })}
        />
        <NumberField
          label="Label height"
          unit={unit}
          value={inUnit(unit, settings.designHeightInches)}
          format={shown}
          fallback={size(1)}
          rule={sizeRule("The label height")}
          min={size(0.3)}
          step={sizeStep}
          onNumber={(height) => update({ designHeightInches: toInches(unit, height) })}
        />
        <SelectField<SizeUnit>
          label="Size unit"
          value={unit}
          options={SIZE_UNIT_OPTIONS}
          onSelect={(sizeUnit) => update({ sizeUnit })}
        />
        {/* Beside the size unit, so the form keeps to the least window with Find Printers above it. */}
        <Toggle
          label="Auto cut after printing"
          checked={settings.autoCut}
          onToggle={(autoCut) => update({ autoCut })}
        />
        <NumberField
          label="Feed margin"
          class="wide"
          unit={feedMarginUnit(settings.continuousFeedMarginDots)}
          value={settings.continuousFeedMarginDots}
          fallback={35}
          rule={FEED_MARGIN_RULE}
          min={0}
          max={MAX_FEED_MARGIN_DOTS}
          disabled={!mediaProfile?.continuous}
          onNumber={(continuousFeedMarginDots) => update({ continuousFeedMarginDots })}
        />
      </div>
      <PrinterStatusLine reading={reading} />
      <details class="advanced">
        <summary>Advanced</summary>
        <div class="form-grid">
          <TextField
            label="SNMP community"
            value={settings.printerSnmpCommunity}
            rule={communityProblem}
            onText={(printerSnmpCommunity) => update({ printerSnmpCommunity })}
          />
          <NumberField
            label="SNMP port"
            value={settings.printerSnmpPort}
            fallback={161}
            rule={PORT_RULE}
            min={1}
            max={65535}
            onNumber={(printerSnmpPort) => update({ printerSnmpPort })}
          />
        </div>
      </details>
    </section>
  );
}
