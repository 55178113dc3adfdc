import { SECTIONS, type Section } from "./sections";
import type { SaveState } from "./use-settings-persistence";

const SAVE_NOTES: Record<SaveState, string> = {
  saved: "Settings saved to config.properties",
  failed: "Settings not saved: the last save failed",
  unsaved: "Settings not saved: config.properties could not be loaded",
};

interface SidebarProps {
  active: Section;
  onSelect: (section: Section) => void;
  saveState?: SaveState;
}

export function Sidebar({ active, onSelect, saveState = "saved" }: SidebarProps) {
  return (
    <aside class="sidebar">
      <div class="brand">
        <div class="brand-mark">LQ</div>
        <div>
          <div class="brand-title">Lindra</div>
          <div class="brand-subtitle">Brother QL-820</div>
        </div>
      </div>
      <nav class="side-nav">
        {SECTIONS.map((section) => (
          <button
            key={section}
            type="button"
            class={section === active ? "nav-item active" : "nav-item"}
            aria-current={section === active ? "page" : undefined}
            onClick={() => onSelect(section)}
          >
            <span class="nav-dot" />
            {section}
          </button>
        ))}
      </nav>
      <div class={saveState === "saved" ? "sidebar-footer" : "sidebar-footer not-saved"}>
        {SAVE_NOTES[saveState]}
      </div>
    </aside>
  );
}
