// The interrupts and ports behind platform/probes.h.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace zdos::bios {

void InitialiseProbesInImage(MachineImage& image);
void EquipmentInterrupt(Regs& r);       // INT 11h
void MemorySizeInterrupt(Regs& r);      // INT 12h
void SystemServicesInterrupt(Regs& r);  // INT 15h
void MultiplexInterrupt(Regs& r);       // INT 2Fh
void NetbiosInterrupt(Regs& r);         // INT 5Ch
void EmsInterrupt(Regs& r);             // INT 67h
uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);

}  // namespace zdos::bios
