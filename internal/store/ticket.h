#pragma once

#include <memory>
#include <span>
#include <vector>

#include "global/error.h"

namespace store {

// The per-user protection of the ticket file: a block made here can only be
// opened by the same user, and only with the same entropy (the key derived
// from the PIN).

// Every unprotectData failure caused by entropy that does not fit the block
// matches this error with Is(); this is how a wrong PIN is recognised. Other
// failures (a damaged block, a block of another user or device, a missing
// device key) do not match it.
extern const global::Error ErrProtectInvalidData;

// Every failure to read or keep the device key behind the blocks (a key file
// moved away, a locked keyring, no session bus) matches this error with Is().
// It says nothing about the entropy: the user can put it right and try again.
extern const global::Error ErrDeviceKeyUnavailable;

// An opaque block holding `plain`, bound to the current user and `entropy`.
global::Result<std::vector<unsigned char>> protectData(std::span<const unsigned char> plain,
                                                       std::span<const unsigned char> entropy);

// The plain bytes of a block made by protectData. The caller wipes them.
global::Result<std::vector<unsigned char>> unprotectData(std::span<const unsigned char> block,
                                                         std::span<const unsigned char> entropy);

// The cost of stretching the entropy once more where the platform needs it
// (scrypt: N = 2^logN, r, p). Each block keeps the cost it was made with, so
// raising it leaves older blocks readable; new blocks take the cost set
// here, by default about a tenth of a second of one core of a 2 GHz desktop
// and 16 MiB of memory. N stays at 2^14 because 2^15 (32 MiB) falls out of
// the processor's cache and costs eight times as long here, not two; the
// three passes (p, run one after the other) give the time instead. Only
// tests lower it, to keep their many saves quick.
struct PinStretch {
    unsigned char logN = 14;
    unsigned char r = 8;
    unsigned char p = 3;
};
void SetPinStretch(const PinStretch& cost);

// Replaces the device key, so that copies of blocks made before no longer
// open. Begin keeps a new key beside the old one; Protect makes the blocks
// that replace the old ones with it; once they are in place, Finish removes
// the old key. Where a process dies on the way, either key still opens the
// block it made. Where the platform binds blocks to the user without a
// device key of ours, Begin and Finish do nothing and Protect is protectData.
class DeviceKeyReplacement {
public:
    static global::Result<DeviceKeyReplacement> Begin();
    ~DeviceKeyReplacement();
    DeviceKeyReplacement(DeviceKeyReplacement&&) noexcept;
    DeviceKeyReplacement& operator=(DeviceKeyReplacement&&) = delete;
    DeviceKeyReplacement(const DeviceKeyReplacement&) = delete;
    DeviceKeyReplacement& operator=(const DeviceKeyReplacement&) = delete;

    global::Result<std::vector<unsigned char>> Protect(std::span<const unsigned char> plain,
                                                       std::span<const unsigned char> entropy) const;
    global::Status Finish();

    struct State;

private:
    explicit DeviceKeyReplacement(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Removes the device key for good, after the blocks it protected are gone:
// a copy of them no longer opens. The next protectData makes a new key.
global::Status forgetDeviceKey();

}  // namespace store
