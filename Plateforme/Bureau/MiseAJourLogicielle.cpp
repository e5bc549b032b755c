/*
 * Reads a small JSON feed to learn the latest published version and turns the result into one
 * sentence for the user; a hand-driven double serves in its place. A check runs from verifier(),
 * which picks the feed address and sends the request, to the reply handler, which compares
 * versions and ends through terminer(). The enCours_ flag spans that whole path, so one check runs
 * at a time. The delegate is a plain pointer that is not owned: it must stay alive, or be
 * replaced, for as long as this object may use it.
 */
#include "MiseAJourLogicielle.h"

#include "Plateforme/AdresseSure.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace Plateforme {

namespace {
Q_LOGGING_CATEGORY(journalMisesAJour, "fr.quorel.assistant.misesajour")

// Au-delà, ce n'est pas un flux de versions.
constexpr qint64 tailleMaximaleDuFlux = 64 * 1024;

}  // namespace

// The network manager is a child of this object, so Qt deletes it and the replies it still holds.
MiseAJourParFlux::MiseAJourParFlux(QString fluxParDefaut, QString versionInstallee, QObject* parent)
    : MiseAJourLogicielle(parent),
      fluxParDefaut_(std::move(fluxParDefaut)),
      versionInstallee_(std::move(versionInstallee)),
      reseau_(new QNetworkAccessManager(this)) {}

MiseAJourParFlux::~MiseAJourParFlux() = default;

bool MiseAJourParFlux::fluxAdmis(const QUrl& adresse) {
    return Plateforme::adresseSure(adresse);
}

// Parts are compared as numbers, so "1.10" is after "1.9" (10 > 9). A missing part counts as 0,
// which makes "1.2" equal to "1.2.0", and so does a part that is not a plain integer.
int MiseAJourParFlux::comparerVersions(const QString& a, const QString& b) {
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong va = i < pa.size() ? pa[i].toLongLong() : 0;
        const qlonglong vb = i < pb.size() ? pb[i].toLongLong() : 0;
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return 0;
}

void MiseAJourParFlux::terminer(const QString& texte) {
    // Cleared before the signals, so that a slot calling peutVerifier() gets the value the signal
    // carries.
    enCours_ = false;
    emit peutVerifierChange(true);
    emit issue(texte);
    if (delegue_)
        delegue_->finDeCycle();
}

void MiseAJourParFlux::verifier() {
    if (enCours_)
        return;
    if (delegue_ && !delegue_->verificationPermise())
        return;
    // No delegate, no answer and an empty answer all lead to the default feed.
    std::optional<QString> demande = delegue_ ? delegue_->adresseDuFlux() : std::nullopt;
    const QUrl flux(demande && !demande->isEmpty() ? *demande : fluxParDefaut_, QUrl::StrictMode);
    if (!fluxAdmis(flux)) {
        qCWarning(journalMisesAJour).noquote() << "flux des mises à jour écarté, schéma :" << flux.scheme();
        emit issue(QStringLiteral("Les mises à jour ne peuvent pas être vérifiées : aucun flux sûr n'est réglé."));
        return;
    }
    // From here on each outcome must go through terminer(), or later checks would return at the
    // first test.
    enCours_ = true;
    emit peutVerifierChange(false);
    QNetworkRequest requete(flux);
    // Pas de redirection vers une autre origine (ni de https vers http).
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // 30 seconds without data abort the request, so a silent server ends as an error instead of
    // leaving enCours_ set.
    requete.setTransferTimeout(30000);
    QNetworkReply* reponse = reseau_->get(requete);
    // The limit is applied while data arrives: 65536 bytes pass, 65537 abort. abort() makes the
    // reply finish with an error, so the handler below still ends the check.
    connect(reponse, &QNetworkReply::downloadProgress, reponse, [reponse](qint64 recus, qint64) {
        if (recus > tailleMaximaleDuFlux)
            reponse->abort();
    });
    connect(reponse, &QNetworkReply::finished, this, [this, reponse] {
        reponse->deleteLater();
        if (reponse->error() != QNetworkReply::NoError) {
            terminer(QStringLiteral("La vérification des mises à jour a échoué."));
            return;
        }
        const auto document = QJsonDocument::fromJson(reponse->read(tailleMaximaleDuFlux));
        // Broken JSON, a root that is not an object, a missing key or a value that is not a string
        // all give an empty text here, so a single test covers them.
        const QString derniere = document.object().value(u"version").toString();
        if (derniere.isEmpty()) {
            terminer(QStringLiteral("La vérification des mises à jour a échoué."));
            return;
        }
        if (comparerVersions(derniere, versionInstallee_) > 0)
            terminer(QStringLiteral("La version ") + derniere +
                     QStringLiteral(" est disponible. Installez-la avec le gestionnaire de paquets du système."));
        else
            terminer(QStringLiteral("Quorel est à jour (version ") + versionInstallee_ + QStringLiteral(")."));
    });
}

void MiseAJourDouble::definirPeutVerifier(bool peut) {
    peut_ = peut;
    emit peutVerifierChange(peut);
}

// The callback holds this object's address, so the delegate must not call it once the double is
// gone.
void MiseAJourDouble::annoncerPrete(const QString& version) {
    if (delegue_)
        delegue_->vaInstallerEnQuittant(version, [this] { ++installations; });
}

void MiseAJourDouble::terminerCycle() {
    if (delegue_)
        delegue_->finDeCycle();
}

void MiseAJourDouble::annoncerRelance() {
    if (delegue_)
        delegue_->vaRelancer();
}

std::optional<QString> MiseAJourDouble::fluxDemande() {
    return delegue_ ? delegue_->adresseDuFlux() : std::nullopt;
}

}  // namespace Plateforme
