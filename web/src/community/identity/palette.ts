// The colours an identity group may take, in the order the swatches show them.

export interface GroupColor {
  name: string;
  value: string;
}

export const IDENTITY_GROUP_COLORS: readonly GroupColor[] = [
  { name: '红色', value: '#EF4444' },
  { name: '橙色', value: '#F97316' },
  { name: '黄色', value: '#EAB308' },
  { name: '绿色', value: '#22C55E' },
  { name: '蓝色', value: '#3B82F6' },
  { name: '紫色', value: '#A855F7' },
  // Named black, drawn light grey so that it reads on the dark surfaces.
  { name: '黑色', value: '#9CA3AF' },
  { name: '褐色', value: '#92400E' },
  { name: '白色', value: '#F2F3F5' },
];

export const FIRST_GROUP_COLOR = IDENTITY_GROUP_COLORS[0].value;

const LIGHT_SWATCHES = new Set(['#F2F3F5', '#EAB308']);

/** The check mark on a selected swatch: dark on the light swatches, white on the others. */
export const checkMarkColor = (swatch: string): string => (LIGHT_SWATCHES.has(swatch.toUpperCase()) ? '#1E1F22' : '#FFFFFF');

export const colorName = (value: string): string =>
  IDENTITY_GROUP_COLORS.find((c) => c.value.toUpperCase() === value.toUpperCase())?.name ?? '';
