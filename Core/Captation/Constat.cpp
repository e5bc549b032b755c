/*
 * Translates four-character codes into transports and terminals, and looks up devices by uid. Both
 * tables are keyed through quatreCar and built once, on first use; a code they lack gives inconnu.
 */
#include "Core/Captation/Constat.h"

#include <map>

namespace Captation {

std::uint32_t quatreCar(const char* texte) {
    std::uint32_t code = 0;
    // "usb " gives 0x75736220, so the trailing space counts. The uint8_t cast stops a byte above
    // 0x7F from being sign-extended over the earlier ones. Past four characters, the first bytes
    // are shifted out.
    for (const char* c = texte; *c; ++c)
        code = (code << 8) | std::uint8_t(*c);
    return code;
}

TransportAudio transportDuCode(std::uint32_t code) {
    static const std::map<std::uint32_t, TransportAudio> table = {
        {quatreCar("bltn"), TransportAudio::integre},    {quatreCar("usb "), TransportAudio::usb},
        {quatreCar("blue"), TransportAudio::bluetooth},  {quatreCar("blea"), TransportAudio::bluetoothLE},
        {quatreCar("hdmi"), TransportAudio::hdmi},       {quatreCar("dprt"), TransportAudio::displayPort},
        {quatreCar("airp"), TransportAudio::airplay},    {quatreCar("grup"), TransportAudio::agrege},
        {quatreCar("virt"), TransportAudio::virtuel},    {quatreCar("thun"), TransportAudio::thunderbolt},
        {quatreCar("pci "), TransportAudio::pci},        {quatreCar("1394"), TransportAudio::firewire},
        {quatreCar("ccwd"), TransportAudio::continuite}, {quatreCar("ccwl"), TransportAudio::continuite},
        {quatreCar("eavb"), TransportAudio::avb},
    };
    const auto it = table.find(code);
    return it == table.end() ? TransportAudio::inconnu : it->second;
}

TerminalAudio terminalDuCode(std::uint32_t code) {
    // "hdmi" and "dprt" also appear in the transport table with the same numeric code, so the
    // caller must know which property a code came from.
    static const std::map<std::uint32_t, TerminalAudio> table = {
        {quatreCar("spkr"), TerminalAudio::hautParleur},
        {quatreCar("hdph"), TerminalAudio::casque},
        {quatreCar("lfes"), TerminalAudio::hautParleurGraves},
        {quatreCar("rspk"), TerminalAudio::ecouteurTelephone},
        {quatreCar("line"), TerminalAudio::ligne},
        {quatreCar("spdf"), TerminalAudio::numerique},
        {quatreCar("micr"), TerminalAudio::micro},
        {quatreCar("hmic"), TerminalAudio::microCasque},
        {quatreCar("rmic"), TerminalAudio::microTelephone},
        {quatreCar("tty_"), TerminalAudio::tty},
        {quatreCar("hdmi"), TerminalAudio::hdmi},
        {quatreCar("dprt"), TerminalAudio::displayPort},
    };
    const auto it = table.find(code);
    return it == table.end() ? TerminalAudio::inconnu : it->second;
}

const Appareil* Constat::appareil(const std::optional<QString>& uid) const {
    if (!uid)
        return nullptr;
    // The pointer returned refers to an element of appareils: it lasts only as long as this
    // Constat and until that vector is modified.
    for (const auto& a : appareils)
        if (a.uid == *uid)
            return &a;
    return nullptr;
}

bool estAppareilQuorel(const QString& uid) {
    // The comparison is case-sensitive and includes the final dot, so a uid starting with
    // "fr.quorelx" does not match.
    return uid.startsWith(QLatin1String("fr.quorel."));
}

}  // namespace Captation

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
namespace Captation {
QUOREL_JSON_CODEC(Appareil)
QUOREL_JSON_CODEC(InfoProcessus)
QUOREL_JSON_CODEC(IdentiteApplication)
QUOREL_JSON_CODEC(ProcessusResolu)
QUOREL_JSON_CODEC(Sourdine)
QUOREL_JSON_CODEC(EtatSourdines)
QUOREL_JSON_CODEC(Constat)
QUOREL_JSON_CODEC(ContextePlan)
QUOREL_JSON_CODEC(MesureSignal)
}  // namespace Captation
