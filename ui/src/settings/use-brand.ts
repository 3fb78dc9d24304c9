// The workspace identity for views: the settings page and the sidebar.
import builtInLogo from '../../assets/logo.svg';
import { type Brand, BUILT_IN_LOGO } from './brand';
import { useWindowEventValue } from './use-window-event';
import { BRAND_CHANGED_EVENT, currentBrand } from './window-prefs';

const sameBrand = (a: Brand, b: Brand) => a.name === b.name && a.logo === b.logo;

/** The address to show a stored logo from. */
export function logoSource(logo: string): string {
  return logo === BUILT_IN_LOGO ? builtInLogo : logo;
}

/** The stored identity; follows changes of this window and of the others. */
export function useBrand(): Brand {
  return useWindowEventValue(currentBrand, BRAND_CHANGED_EVENT, sameBrand);
}

/** The identity as the sidebar shows it: the name and the logo's address. */
export function useSidebarBrand(): { name: string; logo: string } {
  const brand = useBrand();
  return { name: brand.name, logo: logoSource(brand.logo) };
}
