// Hands the services to everything rendered inside; what `services` leaves out stays idle. The
// services must not change while mounted (their hooks run on every render of the root).
import { useMemo, type ReactNode } from 'react';
import { AppServicesContext, idleAppServices, type AppServices } from './appServices';

export interface AppServicesProviderProps {
  services: Partial<AppServices>;
  children: ReactNode;
}

export function AppServicesProvider({ services, children }: AppServicesProviderProps) {
  const value = useMemo(() => ({ ...idleAppServices, ...services }), [services]);
  return <AppServicesContext.Provider value={value}>{children}</AppServicesContext.Provider>;
}
