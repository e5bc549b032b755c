#include "Defauts.h"

Defauts& Defauts::standard() {
    static Defauts defauts;
    return defauts;
}

Defauts::Defauts()
    : reglages_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorel"),
                                            QStringLiteral("Quorel"))) {}

std::optional<QVariant> Defauts::valeur(const QString& cle) const {
    std::lock_guard garde(verrou_);
    if (!reglages_->contains(cle))
        return std::nullopt;
    return reglages_->value(cle);
}

bool Defauts::booleen(const QString& cle, bool siAbsent) const {
    const auto v = valeur(cle);
    return v ? v->toBool() : siAbsent;
}

std::optional<QString> Defauts::texte(const QString& cle) const {
    const auto v = valeur(cle);
    if (!v)
        return std::nullopt;
    return v->toString();
}

void Defauts::ecrire(const QString& cle, const QVariant& valeur) {
    std::lock_guard garde(verrou_);
    reglages_->setValue(cle, valeur);
}

void Defauts::supprimer(const QString& cle) {
    std::lock_guard garde(verrou_);
    reglages_->remove(cle);
}

void Defauts::utiliserFichier(const QString& chemin) {
    std::lock_guard garde(verrou_);
    reglages_ = std::make_unique<QSettings>(chemin, QSettings::IniFormat);
}
