// How the parts of the platform are started. The core calls these in order;
// each part defines its own (platform/bios defines the Bios ones, platform/files
// the file ones).
#pragma once

namespace zdos {

class MachineImage;

// Once, when a new image is made (a session is booted, or a program started
// without a session gets a private image): lay out the part's records in it.
void InitialiseFilesInImage(MachineImage& image);  // drives, current directories, clock
void InitialiseBiosInImage(MachineImage& image);   // vectors, BIOS data area, video, keyboard ring

// In every program, after the image is attached and the PSP is in place:
// register interrupt handlers, open the terminal or key script.
void StartFileServices();
void StartBiosServices();
// On a network station: the server volumes behind its drives, and the network
// client's interrupts (platform/net).
void StartNetworkServices();

}  // namespace zdos
