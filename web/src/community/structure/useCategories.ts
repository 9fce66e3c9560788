// The category list of the two category pickers: loaded whenever the selected community changes, and
// again each time the create-channel or change-category dialog opens.
import { useEffect, useState } from 'react';
import type { SidebarDialog } from '../sidebarTypes';
import { loadCategories, type CategoryOption } from './structureActions';

export function useCategories(communityId: string | null, dialog: SidebarDialog | null) {
  const [categories, setCategories] = useState<CategoryOption[]>([]);
  const picking = dialog?.type === 'addChannel' || dialog?.type === 'changeCategory';

  useEffect(() => {
    if (!communityId) return;
    let live = true;
    void loadCategories(communityId).then((list) => {
      if (live) setCategories(list);
    });
    return () => {
      live = false;
    };
  }, [communityId, picking]);

  useEffect(() => {
    console.log('[Dropdown Debug] categories changed:', categories.length);
  }, [categories]);

  return { categories, addCategory: (c: CategoryOption) => setCategories((list) => [...list, c]), dropCategory: (id: string) => setCategories((list) => list.filter((c) => c.id !== id)) };
}
