#include "NNWorker.h"

#include "Quillon.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cmath>

// The worker's set-up and end. Its other work lies in files of its own: the output lines
// (NNWorker_Output), the windows of samples (NNWorker_Window), the candidate search
// (NNWorker_Candidates), the beat choice (NNWorker_BeatChoice), the chain start
// (NNWorker_ChainStart) and the detection loop (NNWorker_Detection).

bool NNParams::fromRateCode(int code, int mode, NNParams &out)
{
    int width = 0;
    int bits = 0;
    int power = 0;
    if (code >= 0 && code <= 2) {
        width = 1;
        bits = 8;
        power = code;
    } else if (code >= 4 && code <= 6) {
        width = 2;
        bits = 10;
        power = code - 4;
    } else if (code >= 8 && code <= 10) {
        width = 2;
        bits = 10;
        power = code - 8;
    } else {
        return false;
    }
    NNParams p;
    p.mode = mode;
    p.width = width;
    p.bits = bits;
    p.rate = int(std::pow(2.0, power) * 128.0);
    const int d = 1 << (10 - bits);
    p.T1 = -110 / d;
    p.T2 = p.T1 / 2;
    p.T3 = p.T1 / 4;
    const bool m1 = (mode == 1);
    auto lim = [&](int k) { return k * p.rate / 128; };
    p.tier1Min = lim(m1 ? 64 : 43);
    p.tier1Max = lim(m1 ? 171 : 128);
    p.tier2Min = lim(m1 ? 55 : 40);
    p.tier2Max = lim(m1 ? 192 : 154);
    p.tier3Min = lim(33);
    p.tier3Max = lim(m1 ? 219 : 171);
    p.peakWidth = lim(16);
    out = p;
    return true;
}

NNWorker::NNWorker(QObject *parent)
    : QObject(parent)
{
}

NNWorker::~NNWorker()
{
    release();
}

// ---------------------------------------------------------------------------------------
// Set-up and end

int NNWorker::initGenerate(const QString &strFileName, int nDataType)
{
    if (strFileName.isEmpty())
        return Quillon::ResultEmptyPath;
    const QFileInfo info(strFileName);
    // A folder is not a recording (and would open for reading on some systems).
    if (!info.exists() || !info.isFile())
        return Quillon::ResultNoSuchFile;
    if (nDataType != 1 && nDataType != 2)
        return Quillon::ResultBadDataType;

    QFile probe(strFileName);
    if (!probe.open(QIODevice::ReadOnly))
        return Quillon::ResultCannotOpen;
    const qint64 size = probe.size();
    if (size < kHeaderSize)
        return Quillon::ResultTooShort;
    char code = 0;
    if (!probe.seek(9) || probe.read(&code, 1) != 1)
        return Quillon::ResultCannotOpen;
    probe.close();

    // An unknown code gives no rate and no width: refuse before anything is written.
    if (!NNParams::fromRateCode(static_cast<unsigned char>(code), nDataType, m_p)) {
        qDebug() << "NNWorker::initGenerate unknown rate code" << static_cast<unsigned char>(code);
        return Quillon::ResultUnknownRateCode;
    }

    m_sampleCount = (size - kHeaderSize) / m_p.width;

    if (!openOutputFile(strFileName))
        return Quillon::ResultCannotMakeOutput;

    m_in.setFileName(strFileName);
    // Windows are read in whole blocks straight into our buffer.
    if (!m_in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_out->cancelWriting();
        delete m_out;
        m_out = nullptr;
        return Quillon::ResultCannotReopen;
    }
    m_readError = false;
    m_writeError = false;
    m_coveredSamples = 0;
    m_outBuf.resize(1 << 16);
    m_outLen = 0;
    m_n = 0;
    forgetWindow();
    return 0;
}

bool NNWorker::openOutputFile(const QString &strFileName)
{
    if (!QDir().exists(strFileName))
        return false;
    const QFileInfo info(strFileName);
    const QString name = info.fileName();
    if (name.isEmpty())
        return false;
    const QStringList parts = name.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return false;
    const QString out = info.path() + QLatin1Char('/') + parts.first() + QStringLiteral(".nn");

    const QFileInfo outInfo(out);
    if (outInfo.exists()) {
        // Never overwrite the recording itself (an .nn file handed in as the recording).
        if (outInfo.canonicalFilePath() == info.canonicalFilePath()) {
            qDebug() << "NNWorker::openOutputFile output would replace the recording" << out;
            return false;
        }
        if (!outInfo.isFile())
            return false;
    }

    // The new file is written beside the old one and takes its place only when complete,
    // so a failed run keeps the previous file and parallel runs never share one file.
    QSaveFile *file = new QSaveFile(out);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text)) {
        delete file;
        return false;
    }
    m_out = file;
    m_outPath = out;
    return true;
}

int NNWorker::finishGenerate()
{
    if (!m_readError && !m_writeError)
        flushOutput();
    int code = Quillon::ResultDone;
    if (m_readError)
        code = Quillon::ResultReadFailed;
    else if (m_writeError)
        code = Quillon::ResultWriteFailed;

    if (m_out) {
        if (code == Quillon::ResultDone) {
            // Flush first and check it: a failure in the flush that commit() does itself
            // is not reported by it, and would leave a cut file in place.
            if (!m_out->flush() || m_out->error() != QFileDevice::NoError) {
                qDebug() << "NNWorker::finishGenerate cannot write" << m_outPath << m_out->errorString();
                m_out->cancelWriting();
                code = Quillon::ResultWriteFailed;
            } else if (!m_out->commit()) {
                qDebug() << "NNWorker::finishGenerate cannot complete" << m_outPath << m_out->errorString();
                code = Quillon::ResultWriteFailed;
            }
        } else {
            m_out->cancelWriting();
        }
        delete m_out;
        m_out = nullptr;
    }
    release();
    return code;
}

void NNWorker::release()
{
    if (m_out) {
        m_out->cancelWriting();
        delete m_out;
        m_out = nullptr;
    }
    m_in.close();
    std::vector<char>().swap(m_raw);
    std::vector<int>().swap(m_buf);
    m_s = nullptr;
    m_n = 0;
    std::vector<int>().swap(m_edge);
    std::vector<PointData>().swap(m_candNext);
    std::vector<char>().swap(m_outBuf);
    m_outLen = 0;
    forgetWindow();
    std::vector<PointData>().swap(m_cand);
    std::vector<int>().swap(m_scratch);
    for (auto &t : m_tier)
        std::vector<PointData>().swap(t);
}

float NNWorker::coverage() const
{
    if (m_sampleCount <= 0)
        return 0.0f;
    return float(double(m_coveredSamples) / double(m_sampleCount));
}

// ---------------------------------------------------------------------------------------
// One whole generation

void NNWorker::slot_generateNNFile(QString strUniquedId, QString strFileName, int nDataType)
{
    m_outPath.clear();
    m_last.clearData();
    const int setup = initGenerate(strFileName, nDataType);
    if (setup != 0) {
        release();
        const QString path = setup == Quillon::ResultCannotReopen ? m_outPath : QString();
        qDebug() << "NNWorker::slot_generateNNFile set-up failed" << setup << strFileName;
        emit signal_finished(strUniquedId, path, setup, 0.0f);
        return;
    }
    runDetection();
    const int code = finishGenerate();
    const float cov = code == Quillon::ResultDone ? coverage() : 0.0f;
    emit signal_finished(strUniquedId, m_outPath, code, cov);
}
