#include "Core/API/Familles/Tour.h"

#include "Core/API/AttenteReponse.h"
#include "Core/API/Familles/AidesDesFamilles.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QPointer>
#include <QtCore/QStringDecoder>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkReply>

#include <memory>
#include <utility>

using AidesDesFamilles::texteUtf8OuVide;
using AidesDesFamilles::transfertEntierMs;

namespace {

constexpr qsizetype plafondTranscription = 200000;

bool erreurDeTransport(QNetworkReply::NetworkError e) {
    return e != QNetworkReply::NoError && static_cast<int>(e) < 200;
}

struct EtatFlux {
    bool annule = false;
    bool expire = false;
};

// Attend le prochain signe de la réponse (en-têtes, octets, fin), ou le départ
// du propriétaire (le transfert est alors interrompu).
struct AttenteFlux {
    QPointer<QNetworkReply> reponse;
    QPointer<QObject> proprietaire;
    bool avecProprietaire;
    std::shared_ptr<EtatFlux> etat;

    bool await_ready() const noexcept { return !reponse; }

    void await_suspend(std::coroutine_handle<> h) {
        auto repris = std::make_shared<bool>(false);
        auto liens = std::make_shared<QList<QMetaObject::Connection>>();
        auto couper = [liens] {
            for (const auto& l : *liens)
                QObject::disconnect(l);
        };
        auto reprendre = [repris, couper, h] {
            if (std::exchange(*repris, true))
                return;
            couper();
            h.resume();
        };
        QNetworkReply* r = reponse;
        auto etat = this->etat;
        liens->append(QObject::connect(r, &QNetworkReply::metaDataChanged, r, reprendre));
        liens->append(QObject::connect(r, &QIODevice::readyRead, r, reprendre));
        liens->append(QObject::connect(r, &QNetworkReply::finished, r, reprendre));
        liens->append(QObject::connect(r, &QObject::destroyed, [repris, couper, etat, h] {
            if (std::exchange(*repris, true))
                return;
            couper();
            etat->annule = true;
            Annulation::detail::reprendrePlusTard(h);
        }));
        if (avecProprietaire && proprietaire) {
            liens->append(QObject::connect(proprietaire, &QObject::destroyed, r, [repris, couper, etat, h, r] {
                if (std::exchange(*repris, true))
                    return;
                couper();
                etat->annule = true;
                r->abort();
                Annulation::detail::reprendrePlusTard(h);
            }));
        } else if (avecProprietaire) {
            *repris = true;
            couper();
            etat->annule = true;
            r->abort();
            Annulation::detail::reprendrePlusTard(h);
        }
    }

    void await_resume() const noexcept {}
};

}  // namespace

// ---- Les enregistrements ----

API::TurnPart API::TurnPart::texte(const QString& question) {
    return {QStringLiteral("text"), question, std::nullopt, std::nullopt};
}

QString API::TurnPart::adresseDeDonnees(const QString& type, const QByteArray& octets) {
    return QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(octets.toBase64());
}

API::TurnPart API::TurnPart::piece(const QString& nom, const QString& type, const QByteArray& octets) {
    if (type.startsWith(QLatin1String("image/")))
        return {QStringLiteral("image"), std::nullopt, std::nullopt, adresseDeDonnees(type, octets)};
    return {QStringLiteral("file"), std::nullopt, nom, adresseDeDonnees(type, octets)};
}

QString API::TurnBody::nouvelIdentifiant() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> API::TurnBody::transcriptionAEnvoyer(const QString& transcription) {
    if (transcription.trimmed().isEmpty())
        return std::nullopt;
    if (transcription.size() <= plafondTranscription)
        return transcription;
    QString fin = transcription.right(plafondTranscription);
    if (fin.front().isLowSurrogate())
        fin.remove(0, 1);
    return fin;
}

API::TurnBody API::TurnBody::pourEnvoi() const {
    TurnBody b = *this;
    if (b.enregistrementIci != true) {
        b.enregistrementIci.reset();
        b.transcriptionEnDirect.reset();
    }
    if (b.conversationId) {
        b.projectId.reset();
        b.ancre.reset();
    }
    return b;
}

// ---- L'opération ----

QCoro::Task<API::TurnOutcome> API::send(QObject* proprietaire, TurnBody turn) {
    const TurnBody envoye = turn.pourEnvoi();
    std::optional<QByteArray> corps;
    try {
        corps = Json::encoder(envoye);
    } catch (const Json::ErreurEncodage&) {
        // Sans corps : le cadre envoie "{}".
    }
    const Requete requete = request(QStringLiteral("/api/assistant/chat"), "POST", corps);

    QNetworkReply* brute = reseau_.sendCustomRequest(requete.reseau, requete.methode, *requete.corps);
    APIDetail::bornerLeTampon(brute);
    QPointer<QNetworkReply> reponse(brute);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> menage(brute, [](QNetworkReply* r) { r->deleteLater(); });
    auto etat = std::make_shared<EtatFlux>();
    auto echeance = Plateforme::Horloge::courante().programmer(transfertEntierMs, brute, [etat, brute] {
        etat->expire = true;
        brute->abort();
    });
    const QPointer<QObject> proprio(proprietaire);
    const bool avecProprietaire = proprietaire != nullptr;

    const auto statutRecu = [&reponse]() -> std::optional<int> {
        const QVariant v = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
    };

    // 1. Les en-têtes.
    while (reponse && !etat->annule && !reponse->isFinished() && !statutRecu()) {
        AttenteFlux attente{reponse, proprio, avecProprietaire, etat};
        co_await attente;
    }
    if (!reponse) {
        (void)menage.release();
        throw Annulation::Annulee{};
    }
    if (etat->annule)
        throw Annulation::Annulee{};
    const std::optional<int> statut = statutRecu();
    if (!statut)
        throw APIError::transport();
    signalerSiSessionPerdue(*statut, requete);

    // 2. Une réponse en flux : lue jusqu'au bout, jetée ; une coupure la termine.
    if (*statut == 200) {
        QString conversationId = envoye.conversationId.value_or(QString());
        if (const auto entete = reponse->rawHeader("x-conversation-id"); reponse->hasRawHeader("x-conversation-id"))
            conversationId = QString::fromUtf8(entete);
        while (reponse && !etat->annule && !reponse->isFinished()) {
            (void)reponse->readAll();
            AttenteFlux attente{reponse, proprio, avecProprietaire, etat};
            co_await attente;
        }
        if (!reponse) {
            (void)menage.release();
            throw Annulation::Annulee{};
        }
        if (etat->annule)
            throw Annulation::Annulee{};
        (void)reponse->readAll();
        co_return TurnOutcome::fini(conversationId);
    }

    // 3. Toute autre réponse, courte, lue en entier sous le plafond de la requête.
    APIDetail::LectureDuCorps lecture{requete.plafond, nullptr, {}};
    while (reponse && !etat->annule && !reponse->isFinished()) {
        lecture.lire(reponse);
        if (lecture.tropLong)
            break;
        AttenteFlux attente{reponse, proprio, avecProprietaire, etat};
        co_await attente;
    }
    if (!reponse) {
        (void)menage.release();
        throw Annulation::Annulee{};
    }
    if (etat->annule)
        throw Annulation::Annulee{};
    lecture.lire(reponse);
    if (lecture.tropLong)
        refuserTropLong(*statut, requete);
    const QByteArray& lu = lecture.corps;
    if (etat->expire || erreurDeTransport(reponse->error()))
        throw APIError::transport();
    if (*statut < 200 || *statut > 299) {
        const QString texte = texteUtf8OuVide(lu);
        OrganisationPerdue::signaler(*statut, texte);
        throw APIError::http(*statut, texte);
    }
    if (*statut == 202) {
        const auto file = decoderReponse<Queued>(lu);
        co_return TurnOutcome::enFile(file.conversationId, file.jobId);
    }
    throw APIError::decoding();
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::TurnPart)
QUOREL_JSON_CODEC(API::TurnMessage)
QUOREL_JSON_CODEC(API::RefAncre)
QUOREL_JSON_CODEC(API::RecetteDemandee)
QUOREL_JSON_CODEC(API::TurnBody)
QUOREL_JSON_CODEC(API::Queued)
