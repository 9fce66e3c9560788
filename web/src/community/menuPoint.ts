// Where a rail icon's menu opens: at the pointer, pulled back so that a 220 × 300 menu fits.
export const RAIL_MENU_WIDTH = 220;
export const RAIL_MENU_HEIGHT = 300;

export function railMenuPoint(x: number, y: number, windowWidth: number, windowHeight: number): { x: number; y: number } {
  return {
    x: x + RAIL_MENU_WIDTH > windowWidth ? windowWidth - RAIL_MENU_WIDTH - 10 : x,
    y: y + RAIL_MENU_HEIGHT > windowHeight ? windowHeight - RAIL_MENU_HEIGHT - 10 : y,
  };
}
