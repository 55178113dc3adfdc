import type { LabelSettings } from "../settings";
import { NumberField, Toggle } from "./fields";
import { sizeRule } from "./number-rules";
import { SectionTitle } from "./section-title";

interface QrPanelProps {
  settings: LabelSettings;
  update: (fields: Partial<LabelSettings>) => void;
}

export function QrPanel({ settings, update }: QrPanelProps) {
  return (
    <section class="form-section">
      <SectionTitle
        title="QR Code"
        description="QR content follows the prefixed bottom text by default."
      />
      <Toggle
        label="Print QR code"
        checked={settings.qrEnabled}
        onToggle={(qrEnabled) => update({ qrEnabled })}
      />
      <div class="form-grid">
        <NumberField
          label="X dots"
          value={settings.qrX}
          fallback={0}
          min={0}
          onNumber={(qrX) => update({ qrX })}
        />
        <NumberField
          label="Y dots"
          value={settings.qrY}
          fallback={0}
          min={0}
          onNumber={(qrY) => update({ qrY })}
        />
        <NumberField
          label="Size dots"
          value={settings.qrSize}
          fallback={130}
          rule={sizeRule("The QR size")}
          min={20}
          onNumber={(qrSize) => update({ qrSize })}
        />
      </div>
    </section>
  );
}
