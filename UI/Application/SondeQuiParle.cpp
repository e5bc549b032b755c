/*
 * Reads the stored access level and, at launch, hands it to the installed Parlometre, or to a
 * default one whose task ends at once.
 */
#include "SondeQuiParle.h"

#include "Core/Defauts.h"

namespace ReglageQuiParle {
NiveauQuiParle niveau() {
    const auto t = Defauts::standard().texte(cle);
    if (t == u"beta")
        return NiveauQuiParle::beta;
    if (t == u"mesure")
        return NiveauQuiParle::mesure;
    return NiveauQuiParle::aucun;
}
}  // namespace ReglageQuiParle

namespace {
Parlometre*& installe() {
    static Parlometre* p = nullptr;
    return p;
}
}  // namespace

Parlometre& Parlometre::partage() {
    static Parlometre rien;
    return installe() ? *installe() : rien;
}

void Parlometre::installer(Parlometre* parlometre) {
    // Only the pointer is kept: the object must stay alive until another one, or nullptr, is
    // installed.
    installe() = parlometre;
}

QCoro::Task<> Parlometre::retirerLaSonde(NiveauQuiParle, NiveauQuiParle) {
    co_return;
}

namespace {
QCoro::Task<> retirer(NiveauQuiParle niveau) {
    co_await Parlometre::partage().retirerLaSonde(niveau, niveau);
}
}  // namespace

void retirerLaSondeAuLancement() {
    retirer(ReglageQuiParle::niveau());
}
