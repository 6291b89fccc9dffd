#pragma once

// libburn's messages wait in its queue instead of being printed by its own threads, which
// may print after a worker's failure line, the line its parent reads as the reason. They
// are written on standard error by the calls below, on the caller's thread, as libburn
// would print them ("libburn : FATAL : Burn run failed").

// Queues the messages from SORRY up; once libburn is initialised.
void QueueLibburnMessages();
// Writes and forgets every queued message.
void WriteLibburnMessages();
