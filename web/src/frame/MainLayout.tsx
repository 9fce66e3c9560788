// The main layout: title bar; sidebar beside the main column (header, messages, composer, members).
import { useAppStore } from '../store';
import { canAddMembers, findChannelName, findConversationName, headerTitle } from './channelTitle';
import { ChannelHeader } from './ChannelHeader';
import { MemberList, MessageInput, MessageList, Sidebar } from './slots';
import { TitleBar } from './TitleBar';

export function MainLayout() {
  const currentChannelId = useAppStore((s) => s.currentChannelId);
  const servers = useAppStore((s) => s.servers);
  const dmChannels = useAppStore((s) => s.dmChannels);
  const groupChannels = useAppStore((s) => s.groupChannels);
  const dmMode = useAppStore((s) => s.dmMode);
  const memberSidebarOpen = useAppStore((s) => s.memberSidebarOpen);
  const toggleMemberSidebar = useAppStore((s) => s.toggleMemberSidebar);
  const setAddMembersModal = useAppStore((s) => s.setAddMembersModal);

  const channelName = findChannelName(servers, currentChannelId);
  const conversationName = dmMode ? findConversationName(currentChannelId, groupChannels, dmChannels) : null;
  const title = headerTitle(conversationName, channelName, dmMode);
  const onAddMembers = canAddMembers(dmMode, currentChannelId)
    ? () => setAddMembersModal({ open: true, channelId: currentChannelId ?? '', channelName: channelName ?? '' })
    : undefined;

  return (
    <>
      <TitleBar />
      <div className="app__body">
        <Sidebar />
        <main className="app__main">
          <ChannelHeader
            title={title}
            isConversation={dmMode && conversationName !== null}
            memberListShown={memberSidebarOpen}
            onToggleMembers={toggleMemberSidebar}
          />
          <div className="app__content">
            <div className="app__chat">
              <MessageList />
              <MessageInput />
            </div>
            {memberSidebarOpen ? <MemberList onAddMembers={onAddMembers} /> : null}
          </div>
        </main>
      </div>
    </>
  );
}
