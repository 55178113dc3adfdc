import { MEDIA_PROFILES, type MediaProfile } from "../printer/media";
import type { LabelSettings } from "../settings";
import { addressProblem } from "./address-rule";
import { NumberField, SelectField, TextField, Toggle } from "./fields";
import { FEED_MARGIN_RULE, PORT_RULE, sizeRule } from "./number-rules";
import { communityProblem, statusSummary, type StatusReading } from "./printer-status";
import { SectionTitle } from "./section-title";

const MEDIA_OPTIONS = MEDIA_PROFILES.map((profile) => ({
  value: profile.id,
  label: profile.label,
}));

interface PrinterPanelProps {
  settings: LabelSettings;
  mediaProfile: MediaProfile | undefined;
  update: (fields: Partial<LabelSettings>) => void;
  /** The last status the printer gave, if any was read. */
  reading?: StatusReading;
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

export function PrinterPanel({ settings, mediaProfile, update, reading }: PrinterPanelProps) {
  return (
    <section class="form-section">
      <SectionTitle
        title="Printer"
        description="Network target, installed roll, and media feed settings."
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
        <NumberField
          label="Label width"
          value={settings.designWidthInches}
          fallback={2.4}
          rule={sizeRule("The label width")}
          min={0.5}
          step={0.05}
          onNumber={(designWidthInches) => update({ designWidthInches })}
        />
        <NumberField
          label="Label height"
          value={settings.designHeightInches}
          fallback={1}
          rule={sizeRule("The label height")}
          min={0.3}
          step={0.05}
          onNumber={(designHeightInches) => update({ designHeightInches })}
        />
        <SelectField
          label="Media"
          value={settings.media}
          options={MEDIA_OPTIONS}
          wide
          onSelect={(media) => update({ media })}
        />
        <NumberField
          label="Feed margin"
          value={settings.continuousFeedMarginDots}
          fallback={35}
          rule={FEED_MARGIN_RULE}
          min={0}
          max={600}
          disabled={!mediaProfile?.continuous}
          onNumber={(continuousFeedMarginDots) => update({ continuousFeedMarginDots })}
        />
      </div>
      <Toggle
        label="Auto cut after printing"
        checked={settings.autoCut}
        onToggle={(autoCut) => update({ autoCut })}
      />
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
