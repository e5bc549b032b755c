/*
 * Decodes a conversation page while reusing the messages already decoded from the previous one.
 * lire compares the new bytes with the kept ones: if the message array did not change, only the
 * rest of the page is decoded; otherwise each element is matched by its bytes and just the new
 * ones are decoded. A small scanner finds the array and its elements without validating the JSON.
 * Whenever it cannot settle the layout, the page is decoded whole by lireEnEntier. The kept bytes,
 * offsets and messages must always describe the same page.
 */
#include "Core/FilDeDiscussion/RelectureDuFil.h"

#include "Core/API/API.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>

#include <algorithm>
#include <cstring>
#include <optional>

namespace relectureDuFil {

// Les messages aux octets neufs, décodés d'un coup à la profondeur qu'ils ont dans la page.
struct MessagesNeufs {
    QList<Message> messages;
};
QUOREL_JSON(MessagesNeufs, messages)

constexpr qsizetype bloc = 4096;

bool blanc(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype sauterBlancs(const char* d, qsizetype n, qsizetype i) {
    while (i < n && blanc(d[i]))
        ++i;
    return i;
}

// Juste après le guillemet qui ferme le texte ouvert en `i` ; -1 s'il ne se ferme pas.
qsizetype finDuTexte(const char* d, qsizetype n, qsizetype i) {
    const qsizetype ouvrant = i;
    for (++i; i < n;) {
        const void* q = std::memchr(d + i, '"', static_cast<size_t>(n - i));
        if (q == nullptr)
            return -1;
        i = static_cast<const char*>(q) - d;
        qsizetype k = i;
        // Counts the backslashes just before the quote, without going back past the opening one.
        // An even number means they escape each other and the quote closes the text; an odd number
        // means the quote itself is escaped. Two backslashes then a quote close, one does not.
        while (k > ouvrant + 1 && d[k - 1] == '\\')
            --k;
        if ((i - k) % 2 == 0)
            return i + 1;
        ++i;
    }
    return -1;
}

// Juste après la valeur qui commence en `i` ; -1 quand elle ne se ferme pas.
// Rien n'est validé ici : le décodage le fait.
qsizetype finDeValeur(const char* d, qsizetype n, qsizetype i) {
    if (i >= n)
        return -1;
    if (d[i] == '"')
        return finDuTexte(d, n, i);
    if (d[i] == '{' || d[i] == '[') {
        int profondeur = 0;
        while (i < n) {
            const char c = d[i];
            // Texts are skipped whole, so a bracket or brace inside a message does not change the
            // depth.
            if (c == '"') {
                i = finDuTexte(d, n, i);
                if (i < 0)
                    return -1;
                continue;
            }
            if (c == '{' || c == '[')
                ++profondeur;
            else if ((c == '}' || c == ']') && --profondeur == 0)
                return i + 1;
            ++i;
        }
        return -1;
    }
    const qsizetype debut = i;
    while (i < n && !blanc(d[i]) && d[i] != ',' && d[i] != ']' && d[i] != '}')
        ++i;
    return i > debut ? i : -1;
}

// Byte offsets in the page: cle is the opening quote of the key, debut the opening bracket, fin
// the position just after the closing one.
struct Tableau {
    qsizetype cle;
    qsizetype debut;
    qsizetype fin;
};

// Le tableau de la seule clé "messages" de l'objet racine.
std::optional<Tableau> tableauDesMessages(const QByteArray& octets) {
    const char* d = octets.constData();
    const qsizetype n = octets.size();
    qsizetype i = sauterBlancs(d, n, 0);
    if (i >= n || d[i] != '{')
        return std::nullopt;
    std::optional<Tableau> trouve;
    int vus = 0;
    i = sauterBlancs(d, n, i + 1);
    if (i < n && d[i] == '}')
        return std::nullopt;
    while (i < n) {
        if (d[i] != '"')
            return std::nullopt;
        const qsizetype cle = i;
        const qsizetype finCle = finDuTexte(d, n, i);
        if (finCle < 0)
            return std::nullopt;
        i = sauterBlancs(d, n, finCle);
        if (i >= n || d[i] != ':')
            return std::nullopt;
        const qsizetype valeur = sauterBlancs(d, n, i + 1);
        const qsizetype finValeur = finDeValeur(d, n, valeur);
        if (finValeur < 0)
            return std::nullopt;
        if (QByteArrayView(d + cle, finCle - cle) == QByteArrayView("\"messages\"")) {
            // Counted even when the value is not an array, so a repeated key makes the function
            // return nothing instead of picking one of the two.
            ++vus;
            if (d[valeur] == '[')
                trouve = Tableau{cle, valeur, finValeur};
        }
        i = sauterBlancs(d, n, finValeur);
        if (i < n && d[i] == '}')
            return vus == 1 ? trouve : std::nullopt;
        if (i >= n || d[i] != ',')
            return std::nullopt;
        i = sauterBlancs(d, n, i + 1);
    }
    return std::nullopt;
}

// Les bornes (début, fin, depuis `t.debut`) de chaque élément du tableau.
std::optional<QList<qsizetype>> elements(const QByteArray& octets, const Tableau& t) {
    const char* d = octets.constData();
    const qsizetype n = t.fin;
    QList<qsizetype> bornes;
    qsizetype i = sauterBlancs(d, n, t.debut + 1);
    if (i < n && d[i] == ']')
        return bornes;
    while (i < n) {
        const qsizetype fin = finDeValeur(d, n, i);
        if (fin < 0)
            return std::nullopt;
        // Offsets are relative to the opening bracket, so they stay valid when the whole array
        // moves within the page. For [{},{}] the list is 1, 3, 4, 6.
        bornes << i - t.debut << fin - t.debut;
        i = sauterBlancs(d, n, fin);
        if (i < n && d[i] == ']')
            return i + 1 == n ? std::optional(bornes) : std::nullopt;
        if (i >= n || d[i] != ',')
            return std::nullopt;
        i = sauterBlancs(d, n, i + 1);
    }
    return std::nullopt;
}

qsizetype prefixeCommun(const QByteArray& a, const QByteArray& b) {
    const qsizetype m = std::min(a.size(), b.size());
    const char* x = a.constData();
    const char* y = b.constData();
    qsizetype i = 0;
    // Whole blocks are compared first for speed; the byte loop then finds the exact position of
    // the first difference inside the last block.
    while (i + bloc <= m && std::memcmp(x + i, y + i, bloc) == 0)
        i += bloc;
    while (i < m && x[i] == y[i])
        ++i;
    return i;
}

// Au plus `m` octets.
qsizetype suffixeCommun(const QByteArray& a, const QByteArray& b, qsizetype m) {
    const char* x = a.constData() + a.size();
    const char* y = b.constData() + b.size();
    qsizetype s = 0;
    while (s + bloc <= m && std::memcmp(x - s - bloc, y - s - bloc, bloc) == 0)
        s += bloc;
    while (s < m && x[-s - 1] == y[-s - 1])
        ++s;
    return s;
}

}  // namespace relectureDuFil

using namespace relectureDuFil;

void RelectureDuFil::oublier() {
    octets_.clear();
    cle_ = debut_ = fin_ = -1;
    bornes_.clear();
    messages_.clear();
}

void RelectureDuFil::retenir(const QByteArray& octets, qsizetype cle, qsizetype debut, qsizetype fin,
                             QList<qsizetype> bornes, QList<Message> messages) {
    octets_ = octets;
    cle_ = cle;
    debut_ = debut;
    fin_ = fin;
    bornes_ = std::move(bornes);
    messages_ = std::move(messages);
}

// Decodes the page with its message array replaced by an empty one, so the cost no longer depends
// on the messages. With an array of 5000 bytes in a page of 6000, 1002 bytes are decoded. Messages
// coming out all the same mean the replaced range was not the only source, and the caller must
// decode everything.
std::optional<ConversationDetail> RelectureDuFil::entete(const QByteArray& octets, qsizetype debut, qsizetype fin) {
    QByteArray page;
    page.reserve(octets.size() - (fin - debut) + 2);
    page.append(octets.constData(), debut);
    page.append("[]", 2);
    page.append(octets.constData() + fin, octets.size() - fin);
    ConversationDetail d = API::decoderReponse<ConversationDetail>(page);
    if (!d.messages.isEmpty())
        return std::nullopt;
    return d;
}

ConversationDetail RelectureDuFil::lireEnEntier(const QByteArray& octets) {
    ConversationDetail d = API::decoderReponse<ConversationDetail>(octets);
    const auto t = tableauDesMessages(octets);
    auto bornes = t ? elements(octets, *t) : std::nullopt;
    // Two bounds per decoded message are required, otherwise offsets and messages could not be
    // paired by index. On a mismatch the state is cleared, and debut_ at -1 sends the next read
    // through here again.
    if (bornes && bornes->size() == 2 * d.messages.size())
        retenir(octets, t->cle, t->debut, t->fin, std::move(*bornes), d.messages);
    else
        oublier();
    return d;
}

ConversationDetail RelectureDuFil::lire(const QByteArray& octets) {
    if (debut_ < 0)
        return lireEnEntier(octets);

    // Le tableau d'avant, sa clé comprise, dans ce qui n'a pas bougé au début ou à la fin.
    const qsizetype prefixe = prefixeCommun(octets_, octets);
    // The limit keeps prefix and suffix from overlapping in the shorter page. Going from "aa" to
    // "aaa", the prefix takes 2 bytes and leaves 0 for the suffix.
    const qsizetype suffixe = suffixeCommun(octets_, octets, std::min(octets_.size(), octets.size()) - prefixe);
    std::optional<qsizetype> decalage;
    // An array lying wholly in the common prefix keeps its offsets; one lying in the common suffix
    // moves by the difference in size. With cle_ at 300, an old page of 1000 bytes, a new one of
    // 1010 and a suffix of 750, 300 >= 250 holds and the shift is 10.
    if (fin_ <= prefixe)
        decalage = 0;
    else if (cle_ >= octets_.size() - suffixe)
        decalage = octets.size() - octets_.size();
    if (decalage) {
        auto d = entete(octets, debut_ + *decalage, fin_ + *decalage);
        if (!d) {
            oublier();
            return lireEnEntier(octets);
        }
        d->messages = messages_;
        // bornes_ needs no update, being relative to debut_; the three absolute offsets move
        // together with the new bytes.
        octets_ = octets;
        cle_ += *decalage;
        debut_ += *decalage;
        fin_ += *decalage;
        return std::move(*d);
    }

    const auto t = tableauDesMessages(octets);
    auto bornes = t ? elements(octets, *t) : std::nullopt;
    if (!bornes) {
        oublier();
        return lireEnEntier(octets);
    }
    // Un message aux mêmes octets qu'un message d'avant reste celui d'avant.
    QHash<QByteArrayView, qsizetype> anciens;
    // The keys are views into octets_, not copies, so octets_ must stay unchanged until the last
    // lookup. Identical old messages share one key and the last index wins, which is harmless
    // since their bytes are equal.
    anciens.reserve(messages_.size());
    for (qsizetype k = 0; k < messages_.size(); ++k)
        anciens.insert(
            QByteArrayView(octets_.constData() + debut_ + bornes_[2 * k], bornes_[2 * k + 1] - bornes_[2 * k]), k);
    const qsizetype nombre = bornes->size() / 2;
    QList<Message> messages(nombre);
    QList<qsizetype> neufs;
    QByteArray aDecoder("{\"messages\":[");
    for (qsizetype i = 0; i < nombre; ++i) {
        const QByteArrayView v(octets.constData() + t->debut + (*bornes)[2 * i],
                               (*bornes)[2 * i + 1] - (*bornes)[2 * i]);
        const auto ancien = anciens.constFind(v);
        if (ancien != anciens.constEnd()) {
            messages[i] = messages_[*ancien];
            continue;
        }
        if (!neufs.isEmpty())
            aDecoder.append(',');
        aDecoder.append(v);
        // Remembers the place of each message to decode. If only the last of 20 changed, neufs
        // holds 19 alone and the single decoded message goes back to that index.
        neufs << i;
    }
    if (!neufs.isEmpty()) {
        aDecoder.append("]}");
        MessagesNeufs lus = API::decoderReponse<MessagesNeufs>(aDecoder);
        // A different count would put messages in the wrong places. Nothing kept has been modified
        // yet, so after this throw the next read still compares against the previous page.
        if (lus.messages.size() != neufs.size())
            throw APIError::decoding();
        for (qsizetype j = 0; j < neufs.size(); ++j)
            messages[neufs[j]] = std::move(lus.messages[j]);
    }
    auto d = entete(octets, t->debut, t->fin);
    if (!d) {
        oublier();
        return lireEnEntier(octets);
    }
    d->messages = messages;
    // Comes last because it replaces octets_, which the views in anciens point into, and because a
    // decoding failure before it must leave the kept page whole.
    retenir(octets, t->cle, t->debut, t->fin, std::move(*bornes), std::move(messages));
    return std::move(*d);
}
