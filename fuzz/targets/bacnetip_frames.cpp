#include "bacnetip/BACnetCodec.h"
#include "fuzz_support.h"

// Datagrams as they arrive from the network: whatever they hold, the decoders read only what is
// there and what they hand back stays within the datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::optional<DecodedFrame> frame = decodeFrame(bytes);
    require(!frame || (bytes.size() <= kMaxFrameSize && frame->serviceData.size() < bytes.size()),
        "a frame decoded from more octets than it has");
    // Every service decoder over the service data of a frame, and over the raw bytes too.
    for (const QByteArray& part : {frame ? frame->serviceData : QByteArray(), bytes}) {
        if (const std::optional<IAmInfo> iam = decodeIAm(part))
            require(iam->instance <= kMaxInstance && iam->segmentation <= 3, "an I-Am out of its ranges");
        if (const std::optional<ReadPropertyAck> ack = decodeReadPropertyAck(part)) {
            require(
                ack->object.type <= 1023 && ack->object.instance <= kMaxInstance, "an object identifier out of range");
            qsizetype octets = 0;
            for (const BACnetValue& v : ack->values) {
                octets += v.tag == BACnetValue::Boolean ? 0 : qsizetype(v.length);
                require(v.bytes.size() <= part.size() && v.text.size() <= part.size(), "a value larger than its frame");
                (void)v.display();
            }
            require(octets <= part.size(), "values longer than the frame");
        }
        if (const std::optional<ErrorInfo> error = decodeError(part)) {
            (void)errorClassName(error->errorClass);
            (void)errorCodeName(error->errorCode);
        }
        if (const std::optional<QList<BACnetValue>> values = decodeValues(part, 64))
            require(values->size() <= 64 && values->size() <= part.size(), "more values than octets");
    }
    return 0;
}
