#include "Core/API/Familles/RecettesDeNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Synthese.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Notifications.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

const QString RecettesDeNote::quorelRecettesChangees = QStringLiteral("quorel.recettesChangees");

namespace {

QHash<QString, VueRecettes>& cache() {
    static QHash<QString, VueRecettes> c;
    return c;
}

}  // namespace

RecettesDeNote::RecettesDeNote(QObject* parent) : QObject(parent) {
    abonnement_ =
        CentreNotifications::defaut().observer(quorelRecettesChangees, this, [this](const QVariantMap& infos) {
            // Toujours après le retour de l'envoi, même depuis le fil principal.
            QMetaObject::invokeMethod(
                this, [this, infos] { recevoir(infos); }, Qt::QueuedConnection);
        });
}

RecettesDeNote::~RecettesDeNote() {
    QObject::disconnect(abonnement_);
}

std::optional<QString> RecettesDeNote::normaliser(const std::optional<QString>& ancre) {
    if (!ancre)
        return std::nullopt;
    const QString cle = Caracteres::sansBlancs(*ancre).toString();
    if (cle.isEmpty())
        return std::nullopt;
    if (cle.contains(u':'))
        return cle;
    return QStringLiteral("note:") + cle;
}

void RecettesDeNote::poser(const VueRecettes& vue, const std::optional<QString>& ancre) {
    const QString cle = normaliser(ancre).value_or(QString());
    cache().clear();
    cache().insert(cle, vue);
    CentreNotifications::defaut().poster(
        quorelRecettesChangees, {{QStringLiteral("cle"), cle}, {QStringLiteral("vue"), QVariant::fromValue(vue)}});
}

std::optional<VueRecettes> RecettesDeNote::enCache(const QString& cle) {
    const auto it = cache().constFind(cle);
    if (it == cache().cend())
        return std::nullopt;
    return *it;
}

void RecettesDeNote::vider() {
    cache().clear();
}

void RecettesDeNote::montrer(std::optional<VueRecettes> vue) {
    vue_ = std::move(vue);
    emit vueChangee();
}

QCoro::Task<> RecettesDeNote::charger(std::optional<QString> ancre) {
    const std::optional<QString> normalisee = normaliser(ancre);
    const QString cle = normalisee.value_or(QString());
    if (ancre_ != cle) {
        ancre_ = cle;
        montrer(enCache(cle));
    }
    API* api = API::courante();
    if (!api)
        co_return;
    QPointer<RecettesDeNote> moi(this);
    auto lue = co_await essayer(api->recettes(nullptr, normalisee, std::nullopt, std::nullopt));
    // Rien à montrer ni à noter : la vue et le cache gardent ce qu'ils avaient.
    if (!lue)
        co_return;
    cache().insert(cle, *lue);
    if (moi && moi->ancre_ == cle)
        moi->montrer(std::move(*lue));
}

void RecettesDeNote::recevoir(const QVariantMap& infos) {
    if (!ancre_)
        return;
    const QVariant cle = infos.value(QStringLiteral("cle"));
    const QVariant vue = infos.value(QStringLiteral("vue"));
    if (cle.typeId() == QMetaType::QString && cle.toString() == *ancre_ && vue.canConvert<VueRecettes>() &&
        vue.metaType() == QMetaType::fromType<VueRecettes>()) {
        montrer(vue.value<VueRecettes>());
        return;
    }
    charger(ancre_);
}
