#pragma once
// Les liens légaux et le contact publiés par le service. Leur lecture
// n'échoue jamais : ce qui manque ou se lit mal reste vide.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct LienLegal {
    QString id;
    QString libelle;
    QString url;
    bool operator==(const LienLegal&) const = default;
};

struct ContactLegal {
    QString adresse;
    bool operator==(const ContactLegal&) const = default;
};

struct InformationsLegales {
    QList<LienLegal> liens;
    std::optional<ContactLegal> contact;
    bool operator==(const InformationsLegales&) const = default;
};

template <>
struct Json::Codec<LienLegal> {
    static void encoder(Valeur& v, const LienLegal& x);
    static void decoder(const Valeur& v, LienLegal& x);
};
template <>
struct Json::Codec<ContactLegal> {
    static void encoder(Valeur& v, const ContactLegal& x);
    static void decoder(const Valeur& v, ContactLegal& x);
};
template <>
struct Json::Codec<InformationsLegales> {
    static void encoder(Valeur& v, const InformationsLegales& x);
    static void decoder(const Valeur& v, InformationsLegales& x);
};
