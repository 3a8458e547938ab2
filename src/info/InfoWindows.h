#pragma once
// The frame's menu starts these; each opens its window on a new context and
// returns at once.

namespace kelvora::info {

void startLinks();
void startAbout();
void startDonation();

} // namespace kelvora::info
