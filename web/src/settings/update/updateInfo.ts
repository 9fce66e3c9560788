// What the native update check answers (check_update → UpdateCheck, get_platform → PlatformInfo),
// the platforms the update dialog knows, and which address an installation uses.

export interface UpdateCheck {
  has_update: boolean;
  current_version: string;
  latest_version: string;
  /** Release notes, one line each. */
  changelog: string[];
  /** The package the check chose for this machine; may be empty. */
  download_url: string;
  platform: string;
  package_type: string;
  need_sudo: boolean;
  deb_url?: string | null;
  rpm_url?: string | null;
  appimage_url?: string | null;
  macos_dmg_url?: string | null;
  windows_exe_url?: string | null;
  windows_msi_url?: string | null;
  windows_setup_url?: string | null;
  windows_update_url?: string | null;
}

export interface PlatformInfo {
  platform: string;
  package_type: string;
  need_sudo: boolean;
}

export interface UpdatePlatform {
  icon: string;
  name: string;
}

export const UPDATE_PLATFORMS: Readonly<Record<string, UpdatePlatform>> = {
  linux: { icon: '🐧', name: 'Linux' },
  macos: { icon: '🍎', name: 'macOS' },
  windows: { icon: '🪟', name: 'Windows' },
};

/** The platform's row; a platform the table does not know is shown as Linux. */
export function updatePlatform(platform: string): UpdatePlatform {
  return UPDATE_PLATFORMS[platform] ?? UPDATE_PLATFORMS.linux;
}

const firstSet = (...urls: (string | null | undefined)[]): string => urls.find((u) => typeof u === 'string' && u !== '') ?? '';

/** The address to install from: the check's choice, else the platform's first available package. */
export function pickDownloadUrl(info: UpdateCheck, platform: string): string {
  if (info.download_url) return info.download_url;
  switch (platform) {
    case 'linux':
      return firstSet(info.deb_url, info.appimage_url, info.rpm_url);
    case 'macos':
      return firstSet(info.macos_dmg_url);
    case 'windows':
      return firstSet(info.windows_update_url, info.windows_exe_url, info.windows_msi_url);
    default:
      return firstSet(info.deb_url);
  }
}
