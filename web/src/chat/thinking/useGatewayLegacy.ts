// An older hook over the gateway connection. The composer uses only its `sendMessage`, the send of a
// message while no cloud user is signed in; while in use it also follows the gateway's events.
import { useCallback, useEffect } from 'react';
import { useAppServices } from '../../frame';
import { listen } from '../../native';
import { useAppStore } from '../../store';

export function useGatewayLegacy(isDm: boolean) {
  const { gateway, relay } = useAppServices();

  useEffect(() => {
    const off = [
      listen('gateway:connected', () => {
        console.log('Gateway connected!');
        useAppStore.getState().setConnected(true);
        useAppStore.getState().setConnecting(false);
      }),
      listen('gateway:disconnected', () => {
        console.log('Gateway disconnected');
        useAppStore.getState().setConnected(false);
      }),
      listen('gateway:presence', (e) => console.log('gateway:presence', e.payload)),
      listen('gateway:health', (e) => console.log('gateway:health', e.payload)),
    ];
    return () => off.forEach((unlisten) => unlisten());
  }, [isDm]);

  const sendMessage = useCallback(
    async (channelId: string, content: string) => {
      try {
        return await relay.request('chat.send', { channelId, content });
      } catch (e) {
        console.error('Failed to send message:', e);
        throw e;
      }
    },
    [relay],
  );

  const connect = useCallback(async () => {
    useAppStore.getState().setConnecting(true);
    try {
      await gateway.connect();
    } catch (e) {
      console.error('Failed to connect:', e);
      useAppStore.getState().setConnecting(false);
    }
  }, [gateway]);

  const disconnect = useCallback(async () => {
    try {
      await gateway.disconnect?.();
      useAppStore.getState().setConnected(false);
    } catch (e) {
      console.error('Failed to disconnect:', e);
    }
  }, [gateway]);

  const fetchChannels = useCallback(async () => {
    try {
      const channels = await relay.request('channels.list', {});
      console.log('Channels:', channels);
      return channels;
    } catch (e) {
      console.error('Failed to get channels:', e);
      return [];
    }
  }, [relay]);

  return { connect, disconnect, sendMessage, fetchChannels };
}
